// What kind of run is playing, the characters' names by number, and the
// music pieces by their music-room number.
#include <cmath>

#include "game/script.h"
#include "game_names.h"

namespace {
constexpr int kChallengeMode = 3;
constexpr int kNoSound = -4;
// The music sounds must have consecutive ids in music-room order from here on, because ids are
// reckoned from this one by adding.
constexpr int kFirstMusicSound = snd::bgm_title;
constexpr int kMusicCount = 22;

// Bosses of stages 1 to 7 and the shared midboss, then the three players.
constexpr const char* kFullNames[] = {
    "Tansy of the Reed Bank", "Corvina Slateglass", "Mirelle the Lamplighter", "Quill Ashbourne",
    "Oriel Thistledown",      "Pell the Wanderer",  "Saffra Nightvale",        "Vesper Crowmantle",
    "Eldy Marrowfield",       "Diana Wrenlocke",    "Ange Halloway",
};
// Same order as kFullNames, since one number indexes both tables; a name added or moved in one
// must be in the other too.
constexpr const char* kShortNames[] = {
    "Tansy", "Corvina", "Mirelle", "Quill", "Oriel", "Pell", "Saffra", "Vesper", "Eldy", "Diana", "Ange",
};
// Where the three players start in the name tables; it must move if a name is put in before them.
constexpr int kPlayerNameBase = 8;

// Fractions are cut off, so 2.7 gives entry 2. The range is tested while the number is still a
// double, so a NaN or a huge value gives an empty name and is never cast to int. The array type
// fixes the length at 11: a table of another length does not compile.
const char* NameAt(const char* const (&names)[11], const Val& number)
{
    const double n = std::trunc(number.real());
    return n >= 0 && n < 11 ? names[int(n)] : "";
}

bool IsNumberKind(const Val& v)
{
    const uint32_t k = v.kind();
    return k == KIND_NUMBER || k == KIND_INT32 || k == KIND_INT64 || k == KIND_BOOL;
}
}  // namespace

void tsl_Script_now_mode(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    s.ret(s.global(gvar::mode));
}

void tsl_Script_now_challenge(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    const Val mode = s.global(gvar::mode);
    // The kind is tested first, so a mode that is text or undefined answers 0. The epsilon lets a
    // mode that is off by a rounding error still count as 3.
    s.ret(IsNumberKind(mode) && std::fabs(mode.real() - kChallengeMode) <= MathEpsilon ? 1 : 0);
}

void tsl_Script_now_replay(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    s.ret(s.global(gvar::replay));
}

void tsl_Script_chara_fullname_list(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    s.ret(NameAt(kFullNames, s.argument(0)));
}

void tsl_Script_chara_name_list(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    s.ret(NameAt(kShortNames, s.argument(0)));
}

// Takes the player's own number, 0 to 2, not the place in the table: player 1 is entry 8 + 1 = 9.
// Other numbers give an empty name.
void tsl_Script_player_name_list(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    const double n = std::trunc(Val(s.argument(0)).real());
    s.ret(n >= 0 && n < 3 ? kShortNames[kPlayerNameBase + int(n)] : "");
}

void tsl_Script_get_bgm_id(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    const double n = std::trunc(Val(s.argument(0)).real());
    // Music numbers count from 1, hence the - 1: number 1 is kFirstMusicSound itself and number 22
    // lies 21 above it. Numbers 0 and 23 give kNoSound.
    s.ret(n >= 1 && n <= kMusicCount ? kFirstMusicSound - 1 + int(n) : kNoSound);
}

// Marks the piece as heard for the music room; its music number, or 0.
void tsl_Script_set_save_bgm_flag(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    const Val sound = s.argument(0);
    // The loop has no bound of its own; it relies on get_bgm_id answering kNoSound for the first
    // number past the last piece.
    for (int i = 1;; ++i) {
        const Val id = s.script(tsl_Script_get_bgm_id, i);
        // Tested before the match, so that a `sound` equal to kNoSound is not taken for piece 23.
        if (id == Val(kNoSound)) break;
        if (id == sound) {
            // The piece number doubles as the bit number, also counted from 1, so piece 3 sets the
            // bit of value 4 in "bgm_open".
            s.script(tsl_Script_add_bit_save, "bgm_open", i);
            s.ret(i);
            return;
        }
    }
    s.ret(0);
}
