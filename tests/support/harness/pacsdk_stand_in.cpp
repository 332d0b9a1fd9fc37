/*
 * Stands in for the I/O library: its calls are noted in the journal, and opens and reads succeed
 * or fail as pacsdkScript() says. Handles are named by the order they were opened, so journal
 * lines do not depend on their values.
 */
#include "pacsdk_stand_in.h"

#include "PACSDK.h"
#include "journal.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace harness
{

namespace
{

struct Issued {
    std::vector<HANDLE> handles;
    uintptr_t next = 0x5ac000;
};

Issued& issued()
{
    static Issued state;
    return state;
}

std::string nameOf(HANDLE port)
{
    const auto& handles = issued().handles;
    const auto found = std::find(handles.begin(), handles.end(), port);
    char text[32];
    // The first handle opened since the last reset, at index 0, reads as H1. Null and handles not
    // in the list are printed as plain pointers.
    if (port && found != handles.end())
        std::snprintf(text, sizeof(text), "H%td", found - handles.begin() + 1);
    else
        std::snprintf(text, sizeof(text), "%p", port);
    return text;
}

} // namespace

PacsdkScript& pacsdkScript()
{
    static PacsdkScript script;
    return script;
}

void resetPacsdk()
{
    pacsdkScript() = {};
    // The next value is not wound back, so a handle kept from an earlier case cannot pass for a
    // new one.
    issued().handles.clear();
}

} // namespace harness

using harness::nameOf;
using harness::note;
using harness::pacsdkScript;

extern "C" {

HANDLE uart_Open(const char* config)
{
    HANDLE port = nullptr;
    if (!pacsdkScript().openGivesNull) {
        port = reinterpret_cast<HANDLE>(++harness::issued().next);
        harness::issued().handles.push_back(port);
    }
    // The handle is already in the list by now, so the result is written as H1, H2 and so on.
    note("uart_Open(\"" + std::string(config ? config : "(null)") + "\") = " + nameOf(port));
    return port;
}

int uart_Close(HANDLE port)
{
    // Closing leaves the handle in the list, so later calls with it keep the same name.
    note("uart_Close(" + nameOf(port) + ")");
    return 0;
}

bool pac_ReadAI(HANDLE port, int16_t slot, int16_t channel, int16_t totalChannels, float* value)
{
    note("pac_ReadAI(" + nameOf(port) + ", " + std::to_string(slot) + ", " +
         std::to_string(channel) + ", " + std::to_string(totalChannels) + ")");
    // A failed read leaves the caller's value untouched.
    if (pacsdkScript().readSucceeds)
        *value = pacsdkScript().value;
    return pacsdkScript().readSucceeds;
}

bool pac_ReadAIAllExt(HANDLE port, int16_t slot, float* values, uint32_t capacity, int32_t* count)
{
    note("pac_ReadAIAllExt(" + nameOf(port) + ", " + std::to_string(slot) + ", " +
         std::to_string(capacity) + ")");
    const harness::PacsdkScript& script = pacsdkScript();
    if (script.readSucceeds) {
        // The copy stops at the caller's capacity, but the count is reported as scripted: with
        // room for 4 and 8 scripted values, 4 are stored whatever the count says.
        const size_t stored = std::min<size_t>(capacity, script.channelValues.size());
        std::copy_n(script.channelValues.begin(), stored, values);
        *count = script.channelCount;
    }
    return script.readSucceeds;
}
}
