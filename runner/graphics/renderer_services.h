// A script error raised by the renderer.
#pragma once

// Fatal ones end the run; the rest are reported and the run goes on.
void Renderer_ScriptError(bool fatal, const char* format, ...) __attribute__((format(printf, 2, 3)));
