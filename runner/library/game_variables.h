// The game-wide builtin variables (score, lives, health, captions, the room
// and its backgrounds and views, arguments, clocks, errors) and the run
// globals behind them.
#pragma once
#include <cstdint>
#include <string>

#include "runner/core/runstate.h"

struct SharedString;

extern int32_t Run_Score;
extern int32_t Run_Lives;
extern double Run_Health;
extern uint8_t Run_ShowScore, Run_ShowLives, Run_ShowHealth;
// Set by the show_score setter and by action_set_caption; saved games keep it.
extern uint8_t Run_CaptionChanged;
extern SharedString* Run_CaptionScore;
extern SharedString* Run_CaptionLives;
extern SharedString* Run_CaptionHealth;
extern int32_t Run_CursorSprite;
extern int32_t Run_FontTexturePageSize;
extern int32_t Run_ApplicationSurface;
// The temporary folder, found at initialisation.
extern std::string Run_TempDirectory;
constexpr int32_t kApplicationSurfaceNone = int32_t(0xFEEEDEAD);

// The run globals' defaults, set at every initialisation.
void Run_InitGlobals();
// Frees the caption texts and forgets the folders kept between games.
void Run_FreeGameGlobals();
// The resets of a game start: score, lives, cursor sprite, transition kind.
void Run_ResetGameGlobals();

// lives and health assignments, with the events of crossing to 0 or below.
void Run_SetLives(int32_t lives);
void Run_SetHealth(double health);

// The id of the n-th instance of the current room's active list, counted from
// its head; -4 (noone) when there is none.
int32_t Room_InstanceIdAt(int32_t n);

// A folder as scripts see it: a '/' appended unless it ends in a separator
// or is empty.
std::string Run_FolderText(const std::string& folder);

void Variable_RegisterGameBuiltins();
