// Stand-ins for the services of subsystems not built yet: nothing is drawn or
// played, creation gives index 0, and every call is noted.
#include "runner/object/action_services.h"

#include <cstdio>
#include <initializer_list>

#include "runner/object/action_services_standin.h"

std::vector<std::string>& ServiceStandIn_Calls()
{
    static std::vector<std::string> calls;
    return calls;
}

namespace {

void Note(const char* name, std::initializer_list<double> args = {}, const char* text = nullptr)
{
    std::string line = name;
    char buffer[32];
    for (double a : args) {
        std::snprintf(buffer, sizeof buffer, " %.10g", a);
        line += buffer;
    }
    if (text) line += std::string(" \"") + text + "\"";
    auto& calls = ServiceStandIn_Calls();
    // A long run keeps only the recent calls.
    if (calls.size() >= 4096) calls.erase(calls.begin(), calls.begin() + 2048);
    calls.push_back(std::move(line));
}

}  // namespace

bool Background_Exists(int32_t) { return false; }
int32_t CBackground_GetWidth(int32_t) { return 0; }
int32_t CBackground_GetHeight(int32_t) { return 0; }
void CBackground_DrawTiled(int32_t background, float x, float y, float xscale, float yscale, bool htiled,
                           bool vtiled, float left, float top, float width, float height, uint32_t colour,
                           float alpha)
{
    Note("CBackground_DrawTiled", {double(background), x, y, xscale, yscale, double(htiled), double(vtiled), left,
                                   top, width, height, double(colour), alpha});
}

bool Sprite_Replace(int32_t, const char*, int32_t) { return false; }
bool Background_Replace(int32_t, const char*) { return false; }


