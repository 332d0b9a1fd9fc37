// The controller's I/O library, imported from libPACSDK.so when the program
// starts, as from PACSDK.dll on the controller. Any build of the library
// with these four functions can take its place.
#pragma once

#include <cstdint>

extern "C" {

typedef void* HANDLE;

HANDLE uart_Open(const char* config);
int uart_Close(HANDLE port);
bool pac_ReadAI(HANDLE port, int16_t slot, int16_t channel, int16_t totalChannels, float* value);
bool pac_ReadAIAllExt(HANDLE port, int16_t slot, float* values, uint32_t capacity, int32_t* count);
}
