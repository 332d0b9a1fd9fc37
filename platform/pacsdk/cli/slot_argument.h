// The slots a command reads and the channels of each, in the one spelling of every command:
//   SLOT [CHANNEL...]   one slot and its channels, every channel without any: `0 1 2` is slot 0,
//                       channels 1 and 2
//   SLOT:CHANNELS...    each slot with its channels, a list of numbers and ranges or `all`:
//                       `0:1,2 3:0-3 5:all`
//   all                 every slot that holds a module, with every channel
// A plain number after the first word is always a channel and a slot among several always has
// its colon, so no line can be read two ways.
#pragma once

#include "decimal_number.h"
#include "pacsdk/slots.h"

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

namespace pacsdk::tool
{

struct SlotChoice {
    int slot = 0;
    // Empty for every channel of the module, as many as the file in force gives it.
    std::vector<int> channels;
};

struct SlotSelection {
    // Every slot that holds a module, as the file in force has them; `slots` is then empty.
    bool every_slot = false;
    std::vector<SlotChoice> slots;
};

// Fills selection from the words; empty when they are right, else why they are refused.
std::string read_slot_words(const std::vector<std::string>& words, SlotSelection& selection);

// The words of the spelling as a command's positional arguments; words that break it are a
// usage fault that says why.
void add_slots_argument(CLI::App& command, SlotSelection& selection);

// The one SLOT of a command that reads a single slot.
inline void add_slot_argument(CLI::App& command, int& slot)
{
    command.add_option("SLOT", slot, "The slot, 0 to 7")
        ->required()
        ->transform(decimal_in(0, slot_count - 1));
}

} // namespace pacsdk::tool
