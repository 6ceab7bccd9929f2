// The stand-in services note each call (name and numeric arguments, one line
// each) so that their callers can be checked before the real ones exist.
#pragma once
#include <string>
#include <vector>

std::vector<std::string>& ServiceStandIn_Calls();
