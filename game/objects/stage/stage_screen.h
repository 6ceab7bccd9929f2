// The stage screen's sections, drawn in this order by the manager's draw
// event; the pause screen reuses them through that event.
#pragma once
#include "game_names.h"

namespace screen {

constexpr double kBlack = 0x000000;
constexpr double kWhite = 0xFFFFFF;
constexpr double kGrey = 0x808080;
constexpr double kPale = 0xC0FFFF;    // full rank, a bomb ready
constexpr double kYellow = 0x40FFFF;  // slow frames
constexpr double kRed = 0x4040FF;
constexpr int kFieldLeft = 240;
constexpr int kFieldTop = 14;
constexpr int kFieldRight = 719;
constexpr int kFieldBottom = 525;

// The part of the captured field drawn back this frame and where it goes.
struct FieldPart {
    double left, top, width, height, x, y;
};
FieldPart ShakenField(const Script& s);

void DrawFieldOverlays(Script& s);
void DrawPanelAndFrame(Script& s);
void DrawBossMarkers(Script& s);
void DrawRightColumn(Script& s);
void DrawLeftColumn(Script& s);

}  // namespace screen
