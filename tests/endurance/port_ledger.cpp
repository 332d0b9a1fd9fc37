/*
 * Counts opens, closes and reads on their way to the real library, in the one ledger that ledger()
 * hands out. An open records the handle that later closes and reads are compared with, and a close
 * clears the open flag. A misuse is counted but the call still goes through, and its result comes
 * back unchanged.
 */
#include "port_ledger.h"

#include "PACSDK.h"

extern "C" {
HANDLE __real_uart_Open(const char* config);
int __real_uart_Close(HANDLE port);
bool __real_pac_ReadAI(HANDLE port, int16_t slot, int16_t channel, int16_t totalChannels,
                       float* value);
bool __real_pac_ReadAIAllExt(HANDLE port, int16_t slot, float* values, uint32_t capacity,
                             int32_t* count);
}

namespace endurance
{

Ledger& ledger()
{
    static Ledger book;
    return book;
}

} // namespace endurance

namespace
{

HANDLE openPort = nullptr;
bool portIsOpen = false;

void noteUse(HANDLE port)
{
    // The flag is tested as well because openPort keeps its old value after a close: closing one
    // handle twice counts one misuse.
    if (!portIsOpen || port != openPort)
        ++endurance::ledger().misuses;
}

void noteRead(bool succeeded, int& successes, int& failures)
{
    ++(succeeded ? successes : failures);
}

} // namespace

extern "C" {

HANDLE __wrap_uart_Open(const char* config)
{
    endurance::Ledger& book = endurance::ledger();
    if (portIsOpen)
        ++book.misuses;
    ++book.opens;
    openPort = __real_uart_Open(config);
    portIsOpen = true;
    return openPort;
}

int __wrap_uart_Close(HANDLE port)
{
    // Goes before the flag is cleared, or a correct close would count as a misuse.
    noteUse(port);
    ++endurance::ledger().closes;
    portIsOpen = false;
    return __real_uart_Close(port);
}

bool __wrap_pac_ReadAI(HANDLE port, int16_t slot, int16_t channel, int16_t totalChannels,
                       float* value)
{
    noteUse(port);
    const bool read = __real_pac_ReadAI(port, slot, channel, totalChannels, value);
    endurance::Ledger& book = endurance::ledger();
    noteRead(read, book.readAiSucceeded, book.readAiFailed);
    return read;
}

bool __wrap_pac_ReadAIAllExt(HANDLE port, int16_t slot, float* values, uint32_t capacity,
                             int32_t* count)
{
    noteUse(port);
    const bool read = __real_pac_ReadAIAllExt(port, slot, values, capacity, count);
    endurance::Ledger& book = endurance::ledger();
    noteRead(read, book.readAllSucceeded, book.readAllFailed);
    return read;
}
}
