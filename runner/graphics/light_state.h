// What an applied shader is given of the light state: the ambient colour, the
// eight lights' directions, positions with ranges and colours (each colour
// already multiplied by its light's enable factor), and the lighting switch.
#pragma once
#include <cstdint>

struct ShaderLightState {
    float ambient[4];
    float direction[32];
    float posRange[32];
    float colour[32];
    bool lightingEnabled;
};

void Lights_GetShaderState(ShaderLightState* out);
// Back to the start state: white ambient, no lights, lighting off.
void Lights_Reset();
// Lights stay in world space, so a new view changes nothing.
void Lights_OnViewChanged();

// What the fixed pipeline is given (colours are script colours 0x00BBGGRR;
// the index's low three bits are used); nothing happens without a device.
void Light_SetAmbient(uint32_t colour);
void Light_SetDirectional(int index, float x, float y, float z, uint32_t colour);
void Light_SetPoint(int index, float x, float y, float z, float range, uint32_t colour);
void Light_Enable(int index, bool enable);
