/*
 * Measures the values of a ds_map against a table of known keys, one table for replays and one for
 * scores. MapKeys lists the keys first; WrongKeys then finds the rule of each key and collects
 * those whose value breaks it. A key that no rule names passes unchecked. For a replay the first
 * wrong key is handed back and the map stays as it is, while the score path deletes the wrong
 * keys. Deleting starts only after the walk over the map has ended, since a walk by "find next"
 * needs its current key to be still there.
 */
#include "game/scripts/map_checks.h"

#include <cctype>
#include <cmath>
#include <iterator>

#include "game_names.h"

using namespace coderefs;

namespace {

// The largest whole number a double holds exactly: a count, score or time
// beyond it has not come from play.
constexpr double kHuge = 9007199254740992.0;
constexpr int kMapKind = 1;  // ds_type_map

// Number takes fractions, Whole refuses them, and Text ignores the bounds.
enum class Kind { Number, Whole, Text };

// A key is its word alone, or, when numbered, its word followed by decimal
// digits (a character, difficulty, stage or challenge number).
struct Rule {
    const char* word;
    bool numbered;
    Kind kind;
    // Both ends are allowed values.
    double low, high;
};

// "hiscore" has two rows, and they do not clash: the bare word fits only the plain row, "hiscore3"
// only the numbered one.
const Rule kReplayRules[] = {
    {"mode", false, Kind::Whole, 0, 4},
    {"def", false, Kind::Whole, 0, 4},
    {"chara", false, Kind::Whole, 0, 2},
    {"hiscore", false, Kind::Number, 0, kHuge},
    {"seed", true, Kind::Number, -kHuge, kHuge},
    {"score", true, Kind::Number, 0, kHuge},
    {"pow_gauge", true, Kind::Whole, 0, kHuge},
    {"pow_level", true, Kind::Whole, 0, 4},
    {"item_num_normal", true, Kind::Whole, 0, kHuge},
    {"item_num_bonus", true, Kind::Whole, 0, kHuge},
    {"item_num_ext", true, Kind::Whole, 0, kHuge},
    {"extend_num", true, Kind::Whole, 0, kHuge},
    {"graze", true, Kind::Whole, 0, kHuge},
    {"rank", true, Kind::Whole, 1, 16},
    // Kept below the step size of the rank, 400 at most.
    {"rank_count", true, Kind::Whole, 0, 399},
    {"item_score", true, Kind::Number, 0, kHuge},
    {"rest", true, Kind::Whole, 0, kHuge},
    {"potato", true, Kind::Whole, 0, kHuge},
    {"length", true, Kind::Whole, 0, kHuge},
    {"mid_end", true, Kind::Whole, 0, 1},
    {"hiscore", true, Kind::Number, 0, kHuge},
};

const Rule kScoreRules[] = {
    {"score", true, Kind::Number, 0, kHuge},
    {"prac_score", true, Kind::Number, 0, kHuge},
    {"prac_open", true, Kind::Whole, 0, kHuge},
    {"chara_count", true, Kind::Whole, 0, kHuge},
    {"clear_count", true, Kind::Whole, 0, kHuge},
    {"chara_open_flag", false, Kind::Whole, 0, 1},
    {"extra_flag", false, Kind::Whole, 0, 1},
    {"challenge_flag", false, Kind::Whole, 0, 1},
    {"extra_met_flag", false, Kind::Whole, 0, 1},
    {"notice_new_chara", false, Kind::Whole, 0, 2},
    {"notice_extra", false, Kind::Whole, 0, 2},
    {"notice_challenge", false, Kind::Whole, 0, 2},
    {"run_time", false, Kind::Number, 0, kHuge},
    {"play_time", false, Kind::Number, 0, kHuge},
    {"bgm_open", false, Kind::Whole, 0, kHuge},
    {"name", false, Kind::Text, 0, 0},
    {"challenge_open", true, Kind::Whole, 0, 1},
    {"challenge_try", true, Kind::Whole, 0, kHuge},
    {"challenge_clear", true, Kind::Whole, 0, kHuge},
    {"challenge_count", true, Kind::Whole, 0, kHuge},
    {"challenge_score", true, Kind::Number, 0, kHuge},
    {"bullet_score", true, Kind::Number, 0, kHuge},
    {"total_koro", false, Kind::Whole, 0, kHuge},
    {"total_marimo", false, Kind::Whole, 0, kHuge},
    {"total_gems_green", false, Kind::Whole, 0, kHuge},
    {"total_gems_gold", false, Kind::Whole, 0, kHuge},
    {"total_gems_red", false, Kind::Whole, 0, kHuge},
    {"total_gems_white", false, Kind::Whole, 0, kHuge},
};

// No word ends in a digit, so a key fits at most one row and the order of the rows does not
// matter. "rank_count2" also begins with "rank", but the "_" after it is no digit, so that row
// refuses it and "rank_count" takes it.
bool Matches(const Rule& rule, const std::string& key)
{
    const std::string word = rule.word;
    // A key shorter than the word fails here too, so below this line the key is at least as long
    // as the word.
    if (key.compare(0, word.size(), word) != 0) return false;
    if (key.size() == word.size()) return !rule.numbered;
    if (!rule.numbered) return false;
    // The cast matters: isdigit is undefined for a negative char, which a byte above 127 can be.
    for (size_t i = word.size(); i < key.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(key[i]))) return false;
    return true;
}

// The result points into the table itself; null means that the key is unknown.
template <size_t N>
const Rule* Find(const Rule (&rules)[N], const std::string& key)
{
    for (const Rule& r : rules)
        if (Matches(r, key)) return &r;
    return nullptr;
}

bool Holds(const Rule& rule, const Val& v)
{
    if (rule.kind == Kind::Text) return v.is_string();
    if (!v.is_number()) return false;
    const double d = v.real();
    // NaN answers false to both comparisons, so without the isfinite test it would pass as in
    // range.
    if (!std::isfinite(d) || d < rule.low || d > rule.high) return false;
    // A rank of 4.5 lies within 1 to 16, but its floor is 4, so it is refused.
    return rule.kind != Kind::Whole || std::floor(d) == d;
}

template <size_t N>
std::vector<std::string> WrongKeys(Script& s, const Val& map, const Rule (&rules)[N])
{
    std::vector<std::string> wrong;
    for (const std::string& key : MapKeys(s, map)) {
        const Rule* rule = Find(rules, key);
        if (rule && !Holds(*rule, s.call(fn_ds_map_find_value, map, key.c_str()))) wrong.push_back(key);
    }
    return wrong;
}

void Delete(Script& s, const Val& map, const std::vector<std::string>& keys)
{
    for (const std::string& key : keys) s.call(fn_ds_map_delete, map, key.c_str());
}
}  // namespace

// The keys are copied out, so callers may change the map while they go through the list.
std::vector<std::string> MapKeys(Script& s, const Val& map)
{
    std::vector<std::string> keys;
    // A value that is no live map gives an empty list; the callers then find nothing wrong and
    // delete nothing.
    if (!map.is_number() || !s.call(fn_ds_exists, map, kMapKind)) return keys;
    const double size = s.call(fn_ds_map_size, map).real();
    Val key = s.call(fn_ds_map_find_first, map);
    // The size bounds the walk, and the first key that is not a string ends it early.
    for (double i = 0; i < size && key.is_string(); ++i) {
        // A std::string must not be built from a null pointer, so a null text becomes an empty
        // key.
        keys.emplace_back(key.text() ? key.text() : "");
        key = s.call(fn_ds_map_find_next, map, key);
    }
    return keys;
}

std::string ReplayMap_WrongKey(Script& s, const Val& map)
{
    const std::vector<std::string> wrong = WrongKeys(s, map, kReplayRules);
    return wrong.empty() ? std::string() : wrong.front();
}

void ReplayMap_SayRefused(Script& s, const Val& file, const std::string& wrongKey)
{
    Val why = Val("Replay file cannot be played: ") + s.call(fn_string, file);
    // With the key "rank3" the message ends in " (rank3 holds a value no run has)"; with an empty
    // key it ends after the file.
    if (!wrongKey.empty()) why = why + Val(" (") + Val(wrongKey.c_str()) + Val(" holds a value no run has)");
    s.call(fn_show_debug_message, why);
}

std::vector<std::string> ScoreMap_DropWrongKeys(Script& s, const Val& map)
{
    const std::vector<std::string> wrong = WrongKeys(s, map, kScoreRules);
    Delete(s, map, wrong);
    return wrong;
}

std::vector<std::string> Map_DropNonFinite(Script& s, const Val& map)
{
    std::vector<std::string> wrong;
    for (const std::string& key : MapKeys(s, map)) {
        const Val v = s.call(fn_ds_map_find_value, map, key.c_str());
        // No rule table is asked here, so keys unknown to both tables are covered as well. Texts
        // are left alone.
        if (v.is_number() && !std::isfinite(v.real())) wrong.push_back(key);
    }
    Delete(s, map, wrong);
    return wrong;
}
