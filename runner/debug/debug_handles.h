// Handles the debugger gave out name freed things no more.
#pragma once

// The thing is freed: its handle names nothing from now on.
void Debug_ForgetHandle(const void* thing);
