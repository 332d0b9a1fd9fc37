// What the program asked of the I/O library, as the linker routes its four calls through
// here on their way to the real libPACSDK.so.
#pragma once

namespace endurance
{

struct Ledger {
    int opens = 0;
    int closes = 0;
    // A second open while a port was open, a close or read with a handle other than the open
    // port's.
    int misuses = 0;
    int readAiSucceeded = 0;
    int readAiFailed = 0;
    int readAllSucceeded = 0;
    int readAllFailed = 0;
};

Ledger& ledger();

} // namespace endurance
