// The light state before any light builtin exists: a white ambient colour,
// no lights defined and lighting off, which is how every game starts.
#include "runner/graphics/light_state.h"

void Lights_GetShaderState(ShaderLightState* out)
{
    *out = ShaderLightState{};
    for (float& c : out->ambient) c = 1.0f;
    out->lightingEnabled = false;
}
