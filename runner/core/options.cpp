/*
 * Gives the option, drawing and language globals their storage and starting values; no language is
 * current at first.
 */
#include "runner/core/game_options.h"
#include "runner/core/options.h"

RunnerOptions g_Options;
std::vector<std::string> Run_ParameterTokens;

GameOptions g_GameOptions;
uint32_t Draw_Colour = 0xFF000000;
uint32_t Draw_GameStartColour = 0xFFFFFFFF;
std::vector<std::string> Language_Keys;
std::vector<GameLanguage> Language_Table;
int Language_Current = -1;
