// Stand-ins for the services of subsystems not built yet: nothing is changed,
// and calls the tests look for are noted.
#include "runner/object/action_services.h"

#include "runner/object/action_services_standin.h"

std::vector<std::string>& ServiceStandIn_Calls()
{
    static std::vector<std::string> calls;
    return calls;
}

bool Sprite_Replace(int32_t, const char*, int32_t) { return false; }
