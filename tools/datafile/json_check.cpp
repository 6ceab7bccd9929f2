#include "tools/datafile/json_check.h"

#include <cstddef>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

namespace datafile {

namespace {

using json = nlohmann::json;

// Follows where the parser is, so that a failure can name its place.
class Checker : public nlohmann::json_sax<json> {
public:
    std::string duplicate;  // a key seen twice in one object
    std::string failure;    // any other failure, whole

    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(number_integer_t) override { return Value(); }
    bool number_unsigned(number_unsigned_t) override { return Value(); }
    bool number_float(number_float_t, const string_t&) override { return Value(); }
    bool string(string_t&) override { return Value(); }
    bool binary(binary_t&) override { return Value(); }
    bool start_object(std::size_t) override { return Open(false); }
    bool start_array(std::size_t) override { return Open(true); }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }

    bool key(string_t& name) override
    {
        Frame& f = frames_.back();
        if (!f.keys.insert(name).second) {
            duplicate = name;
            return false;
        }
        f.key = name;
        return true;
    }

    bool parse_error(std::size_t, const std::string& token, const nlohmann::detail::exception& e) override
    {
        // 406: a number the lexer could read but a double cannot hold.
        if (e.id == 406) {
            const std::string where = NextPlace();
            failure = (where.empty() ? std::string() : where + ": ") + token +
                      " is beyond the range of numbers";
        } else {
            failure = std::string("malformed JSON: ") + e.what();
        }
        return false;
    }

private:
    struct Frame {
        bool array;
        std::string where;
        std::string key;                      // objects: the key of the next value
        std::size_t count = 0;                // arrays: values begun so far
        std::unordered_set<std::string> keys;  // objects: every key so far
    };

    // The place of the value that comes next.
    std::string NextPlace() const
    {
        if (frames_.empty()) return {};
        const Frame& f = frames_.back();
        if (f.array) return f.where + "[" + std::to_string(f.count) + "]";
        return f.where.empty() ? f.key : f.where + ": " + f.key;
    }

    bool Value()
    {
        if (!frames_.empty() && frames_.back().array) ++frames_.back().count;
        return true;
    }

    bool Open(bool array)
    {
        std::string where = NextPlace();
        Value();
        frames_.push_back(Frame{array, std::move(where), {}, 0, {}});
        return true;
    }

    bool Close()
    {
        frames_.pop_back();
        return true;
    }

    std::vector<Frame> frames_;
};

}  // namespace

bool CheckManifestJson(std::string_view text, const std::string& fileName, std::string* error)
{
    Checker checker;
    if (json::sax_parse(text.begin(), text.end(), &checker)) return true;
    if (!checker.duplicate.empty())
        *error = fileName + ": malformed manifest: the key \"" + checker.duplicate + "\" appears twice in one object";
    else
        *error = fileName + ": " + checker.failure;
    return false;
}

}  // namespace datafile
