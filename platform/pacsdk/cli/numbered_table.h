// The [slot.N] tables that scan and iio write for each module they find, numbered from a slot
// the person chooses, so that the listings of several gateways and boards append to one file.
#pragma once

#include <CLI/CLI.hpp>

#include <string>

namespace pacsdk::tool
{

// --first-slot N: the slot of the first table, 0 unless given.
void add_first_slot_option(CLI::App& command, int& first_slot);

// The table for a slot of 0 to 7; a table past slot 7 is left commented out, for the slot of
// another.
std::string numbered_table(int slot, const std::string& table);

// The last comment line of a listing: where the next listing's tables may start.
std::string next_slot_line(int next_slot);

} // namespace pacsdk::tool
