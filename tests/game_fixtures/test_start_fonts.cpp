// Each play program that starts in a room of its own makes the fonts whose
// glyphs come from sprite strips in its first frame, exactly as the game's
// own start-up does: the same fonts, from the same strips, in the same order.
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/play_trace.h"

namespace {

struct Program {
    std::string name, path;
};
void PrintTo(const Program& p, std::ostream* os) { *os << p.name; }

std::vector<Program> Programs()
{
    std::vector<Program> out;
    const std::string all = PLAY_FIXTURES;
    for (size_t from = 0; from < all.size();) {
        const size_t comma = std::min(all.find(',', from), all.size());
        const std::string item = all.substr(from, comma - from);
        const size_t eq = item.find('=');
        out.push_back({item.substr(0, eq), item.substr(eq + 1)});
        from = comma + 1;
    }
    return out;
}

// The font calls of the first frames, in order.
std::vector<std::string> FontCalls(const std::string& program)
{
    const HarnessTrace t = Test_PlayHarness(program, 2, 1, {"-calls", "font_replace_sprite"});
    EXPECT_EQ(t.status, 0) << t.errors;
    std::vector<std::string> calls;
    for (const auto& [frame, list] : t.calls)
        if (frame <= 1) calls.insert(calls.end(), list.begin(), list.end());
    return calls;
}

const std::vector<std::string>& GameStart()
{
    static const std::vector<std::string> calls = FontCalls(PLAY_GAME);
    return calls;
}

TEST(StartFonts, TheGameStartMakesTenFontsFromSpriteStrips)
{
    ASSERT_EQ(GameStart().size(), 10u);
    for (const std::string& call : GameStart()) EXPECT_EQ(call.rfind("font_replace_sprite", 0), 0u) << call;
}

class ProgramStart : public ::testing::TestWithParam<Program> {};

TEST_P(ProgramStart, MakesTheFontsTheGameStartMakes)
{
    ASSERT_FALSE(GameStart().empty());
    EXPECT_EQ(FontCalls(GetParam().path), GameStart());
}

INSTANTIATE_TEST_SUITE_P(EveryOwnStart, ProgramStart, ::testing::ValuesIn(Programs()),
                         [](const ::testing::TestParamInfo<Program>& info) { return info.param.name; });

}  // namespace
