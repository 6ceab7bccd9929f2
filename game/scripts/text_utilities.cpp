// Score texts, symmetric random offsets, wrapping of cursors and angles,
// clock texts, single-bit flags and an easing weight.
#include <cmath>

#include "game_names.h"

using namespace coderefs;

namespace {
// The remainder of truncated division, moved up by the count when negative,
// so that any value, however far below 0, wraps in one step.
double Wrap(double value, double count)
{
    // With a count of 5, 7 gives 2, and -1 gives -1 and then 4. The count must be above 0 and the
    // value finite, which the callers see to.
    double r = std::fmod(value, count);
    if (r < 0) r += count;
    return r == count ? 0 : r + 0.0;  // a tiny negative remainder can round up to the count; -0 reads 0
}

// Bits are numbered from 1: bit 1 gives 1, bit 4 gives 8. The & 63 keeps the shift within the
// word, so bit 0 turns into the top bit and bit 65 into bit 1. The shift is unsigned so that the
// top bit can be reached.
int64_t BitMask(const Val& bit) { return int64_t(uint64_t(1) << (uint64_t(Val(bit).i64() - 1) & 63)); }

// Two-digit text of a clock field.
Val TwoDigits(const Script& s, double value)
{
    // Only a text of one character is padded: 7 reads 07, 12 stays 12.
    Val text = s.call(fn_string, value);
    if (s.call(fn_string_length, text) == 1) text = Val("0") + text;
    return text;
}
}  // namespace

void tsl_Script_comma_string(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    Val text = s.call(fn_string, s.call(fn_floor, Val(s.argument(0))));
    // Measured once, before any comma goes in; the positions below count from this first length.
    const Val n = s.call(fn_string_length, text);
    // The sign stays in front of the groups: only the digits are grouped.
    const int sign = text.text() && text.text()[0] == '-' ? 1 : 0;
    const double digits = n.real() - sign;
    // Commas go in from the right, so one already placed does not shift the next. For 1234567
    // there are two: at position 5, giving 1234,567, then at position 2, giving 1,234,567. Three
    // digits or fewer get none.
    for (int i = 0; i < std::floor((digits - 1) / 3); ++i)
        text = s.call(fn_string_insert, ",", text, n.real() + 1 - 3 * (i + 1));
    s.ret(text);
}

void tsl_Script_rand_pm(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    const Val x = s.argument(0);
    // Zero returns early, without drawing from the random generator.
    if (x == 0) {
        s.ret(0);
        return;
    }
    // For 3, a draw from 0 to 6 less 3 lies between -3 and 3.
    s.ret(s.call(fn_random, x * 2) - x);
}

void tsl_Script_normaling(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    const double index = Val(s.argument(0)).real();
    const double count = Val(s.argument(1)).real();
    // Written as a negated test so that a count that is not a number is refused along with 0 and
    // negatives.
    if (!(count > 0) || !std::isfinite(index)) {
        s.ret(0);
        return;
    }
    // Wrapped first and floored after: with a count of 5, -0.5 becomes 4.5 and then 4.
    s.ret(s.call(fn_floor, Wrap(index, count)));
}

void tsl_Script_normalize_dir(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    const double angle = Val(s.argument(0)).real();
    // -90 gives 270 and 725 gives 5; an infinite angle or one that is not a number gives 0.
    s.ret(std::isfinite(angle) ? Wrap(angle, 360) : 0.0);
}

void tsl_Script_time_string(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    const double t = Val(s.argument(0)).real();
    // The divisors make the time a count of microseconds. 3725000000 gives 1 hour, 2 minutes and 5
    // seconds, read as 1:02:05; the hours are not padded.
    const Val hours = s.call(fn_string, s.call(fn_floor, t / 3600000000.0));
    const double minutes = s.call(fn_floor, std::fmod(t, 3600000000.0) / 60000000.0).real();
    const double seconds = s.call(fn_floor, std::fmod(t, 60000000.0) / 1000000.0).real();
    s.ret(hours + ":" + TwoDigits(s, minutes) + ":" + TwoDigits(s, seconds));
}

void tsl_Script_bit_script(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    s.ret(0);
}

void tsl_Script_bit_check(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    const int64_t number = Val(s.argument(0)).i64();
    s.ret((number & BitMask(s.argument(1))) > 0 ? 1 : 0);
}

void tsl_Script_bit_set(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    // Handed back as a 64-bit integer, since a double is exact only up to 2 to the 53rd and would
    // lose high flags.
    s.ret(Val::int64(Val(s.argument(0)).i64() | BitMask(s.argument(1))));
}

void tsl_Script_bit_off(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    // Clearing a bit that is not set leaves the number as it was: 13 without bit 3 is 9, and 9
    // stays 9.
    s.ret(Val::int64(Val(s.argument(0)).i64() & ~BitMask(s.argument(1))));
}

void tsl_Script_bit_bitnum(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    int64_t n = Val(s.argument(0)).i64();
    // Neighbouring bits are added in pairs, then the pairs in fours, and so on up to halves: 7
    // becomes 6, then 3. The masks let only the low 32 bits count, so -1 gives 32.
    n = (n & 0x55555555) + ((n >> 1) & 0x55555555);
    n = (n & 0x33333333) + ((n >> 2) & 0x33333333);
    n = (n & 0x0F0F0F0F) + ((n >> 4) & 0x0F0F0F0F);
    n = (n & 0x00FF00FF) + ((n >> 8) & 0x00FF00FF);
    n = (n & 0x0000FFFF) + ((n >> 16) & 0x0000FFFF);
    s.ret(Val::int64(n));
}

void tsl_Script_weight_f(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    const Val x = s.argument(0);
    // The result is the square of t / x. A second argument of 1 makes t equal x and the weight 1;
    // 0 makes it 1 / x squared. For x = 2 and 0.5, t is 1.5 and the weight 0.5625. x must not be
    // 0, as its square divides.
    const Val t = (x - 1) * Val(s.argument(1)) + 1;
    s.ret(s.call(fn_power, t, 2) / s.call(fn_power, x, 2));
}
