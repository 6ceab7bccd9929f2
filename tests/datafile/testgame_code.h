// The compiled bodies of the test game: each notes its own name when called,
// so a test can tell which body a code entry reaches.
#pragma once
#include <string>
#include <vector>

extern std::vector<std::string> g_TestGameCalls;
