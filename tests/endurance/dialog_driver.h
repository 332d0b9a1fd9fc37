// Works the real main dialog from inside its modal loop as a user would: picks the slot,
// types the total channels, clicks a button and, when a read fails, dismisses the message
// box from inside the box's own loop.
#pragma once

#include <windows.h>

#include <QString>
#include <functional>
#include <vector>

namespace endurance
{

struct Read {
    int slot;
    const char16_t* totalChannels;
    int button;
    bool fails;
};

struct Plan {
    std::vector<Read> cycle;
    int reads = 0;
    // What the value box shows after each successful "Read AI".
    QString shownValue;
    // Called after the given number of reads, with the dialog still open.
    std::vector<std::pair<int, std::function<void()>>> checkpoints;
};

struct Tally {
    int boxesDismissed = 0;
    int boxesMissing = 0;
    int wrongValues = 0;
};

// Opens the dialog as the application does, makes the plan's reads and closes it again,
// under the scripted user's watchdog.
Tally runReads(const Plan& plan, int watchdogMs);

} // namespace endurance
