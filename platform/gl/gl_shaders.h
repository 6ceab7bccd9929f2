// The fixed-function stand-in: one program that transforms, colours with
// texture stage 0, alpha-tests and fogs as the device's states say.
#pragma once

extern const char* const kGlFixedVertexShader;
extern const char* const kGlFixedFragmentShader;
