// The controller's I/O library: open a port, read analog inputs of the module in a local slot,
// close the port. Every other build of the library offers these four with the same types.
#pragma once

#include <stdbool.h>
#include <stdint.h>

#if defined(__GNUC__)
#define PACSDK_API __attribute__((visibility("default")))
#else
#define PACSDK_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef void* HANDLE;

// Threads: every function may be called from any thread. A read holds its port for as long as
// it runs, so closing the port from another thread makes later reads on the handle fail but
// leaves the running one its port; two reads that need the same connection take turns, each
// within its own timeout. A handle is never given out twice.

// Makes a port; connects nothing yet. The configuration text is not used.
PACSDK_API HANDLE uart_Open(const char* config);

// Ends the port; its connections stay with the library for the next port. 0, or -1 for a
// handle that is not open.
PACSDK_API int uart_Close(HANDLE port);

// Reads one channel of the module in the slot; totalChannels must be the module's channel count.
// On false, nothing was stored.
PACSDK_API bool pac_ReadAI(HANDLE port, int16_t slot, int16_t channel, int16_t totalChannels,
                           float* value);

// Reads all channels of the module in one exchange, stores at most capacity of them, channel 0
// first, and the module's channel count. On false, nothing was stored.
PACSDK_API bool pac_ReadAIAllExt(HANDLE port, int16_t slot, float* values, uint32_t capacity,
                                 int32_t* count);

#ifdef __cplusplus
}
#endif
