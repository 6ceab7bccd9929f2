// The "NAME=VALUE" tokens a fixture's start room reads from the command line
// (the play harness passes on what it does not know itself), and what the
// fixture's probes ask of them frame by frame.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

class FixtureTokens {
public:
    using Map = std::multimap<std::string, std::string>;

    // Reads every parameter of the run through the script's builtins.
    template <typename Script, typename Builtin>
    void ReadParameters(Script& s, Builtin count, Builtin text)
    {
        const int32_t n = s.call(count).i32();
        for (int32_t i = 0; i <= n; ++i) Add(s.call(text, i).text());
    }
    // Keeps a token of the form NAME=VALUE; anything else is not one.
    void Add(const char* token)
    {
        const char* eq = token ? std::strchr(token, '=') : nullptr;
        if (eq) asked_.emplace(std::string(token, eq), std::string(eq + 1));
    }
    bool Has(const std::string& name) const { return asked_.count(name) > 0; }
    // The first value of the name as a number, or the fallback.
    double Number(const std::string& name, double fallback) const
    {
        const auto it = asked_.find(name);
        return it == asked_.end() ? fallback : std::strtod(it->second.c_str(), nullptr);
    }
    std::string Text(const std::string& name, const std::string& fallback = "") const
    {
        const auto it = asked_.find(name);
        return it == asked_.end() ? fallback : it->second;
    }
    // Whether a "NAME=FRAME" token names the frame.
    bool At(const std::string& name, long frame) const
    {
        const auto [from, to] = asked_.equal_range(name);
        for (auto it = from; it != to; ++it)
            if (std::strtol(it->second.c_str(), nullptr, 10) == frame) return true;
        return false;
    }
    // Whether a "NAME=FIRST-LAST" (or one frame) token covers the frame; with a
    // prefix, only tokens "NAME=KEYS:FIRST-LAST" whose KEYS hold the prefix.
    bool During(const std::string& name, long frame, const std::string& prefix = "") const
    {
        const auto [from, to] = asked_.equal_range(name);
        for (auto it = from; it != to; ++it) {
            std::string range = it->second;
            if (!prefix.empty()) {
                const size_t colon = range.find(':');
                if (colon == std::string::npos || range.substr(0, colon).find(prefix) == std::string::npos) continue;
                range = range.substr(colon + 1);
            }
            char* end = nullptr;
            const long first = std::strtol(range.c_str(), &end, 10);
            const long last = *end == '-' ? std::strtol(end + 1, nullptr, 10) : first;
            if (frame >= first && frame <= last) return true;
        }
        return false;
    }
    std::pair<Map::const_iterator, Map::const_iterator> Named(const std::string& name) const
    {
        return asked_.equal_range(name);
    }
    // The colon-separated fields of a value: "240:300:1".
    static std::vector<std::string> Fields(const std::string& text)
    {
        std::vector<std::string> out;
        std::istringstream in(text);
        for (std::string field; std::getline(in, field, ':');) out.push_back(field);
        return out;
    }

private:
    Map asked_;
};
