// The four functions of the I/O library, each recorded with its arguments and result.
#include "PACSDK.h"
#include "journal.h"
#include "script.h"

#include <algorithm>
#include <cstdio>
#include <string>

#define RECORDING_EXPORT __attribute__((visibility("default")))

namespace
{

// Handles are numbered from a value no pointer of the process is likely to have, so a
// journal line shows at once which open a close belongs to.
uintptr_t nextHandle = 0x5ac0000;

std::string format(const char* pattern, auto... values)
{
    char text[160];
    std::snprintf(text, sizeof(text), pattern, values...);
    return text;
}

} // namespace

extern "C" {

RECORDING_EXPORT HANDLE uart_Open(const char* config)
{
    const auto port = reinterpret_cast<HANDLE>(++nextHandle);
    recording::record("uart_Open", format("config=\"%s\" result=%p", config ? config : "", port));
    return port;
}

RECORDING_EXPORT int uart_Close(HANDLE port)
{
    recording::record("uart_Close", format("handle=%p result=0", port));
    return 0;
}

RECORDING_EXPORT bool pac_ReadAI(HANDLE port, int16_t slot, int16_t channel, int16_t totalChannels,
                                 float* value)
{
    const recording::Script& script = recording::script();
    if (script.readsSucceed && value)
        *value = script.value;
    // The value is what the caller finds stored; a failed read stores none.
    std::string fields = format("handle=%p slot=%d channel=%d total=%d result=%d", port, slot,
                                channel, totalChannels, script.readsSucceed);
    if (script.readsSucceed)
        fields += format(" value=%.9g", static_cast<double>(script.value));
    recording::record("pac_ReadAI", fields);
    return script.readsSucceed;
}

RECORDING_EXPORT bool pac_ReadAIAllExt(HANDLE port, int16_t slot, float* values, uint32_t capacity,
                                       int32_t* count)
{
    const recording::Script& script = recording::script();
    if (script.readsSucceed && values && count) {
        const auto filled = std::min<uint32_t>(capacity, std::max(script.channels, 0));
        for (uint32_t i = 0; i < filled; ++i)
            values[i] = script.value + static_cast<float>(i);
        *count = script.channels;
    }
    recording::record("pac_ReadAIAllExt",
                      format("handle=%p slot=%d capacity=%u result=%d count=%d", port, slot,
                             capacity, script.readsSucceed, script.channels));
    return script.readsSucceed;
}
}
