// An environment variable set, or removed, for one scope and put back after.
#pragma once
#include <cstdlib>
#include <string>

class EnvOverride {
public:
    // A null value removes the variable for the scope.
    EnvOverride(const char* name, const char* value) : name_(name)
    {
        const char* old = std::getenv(name);
        had_ = old != nullptr;
        if (had_) old_ = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~EnvOverride()
    {
        if (had_) setenv(name_.c_str(), old_.c_str(), 1);
        else unsetenv(name_.c_str());
    }
    EnvOverride(const EnvOverride&) = delete;
    EnvOverride& operator=(const EnvOverride&) = delete;

private:
    std::string name_;
    std::string old_;
    bool had_ = false;
};
