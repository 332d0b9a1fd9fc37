// A slot given on the command line in place of the backplane file's: its keys as `--key
// KEY=VALUE` words, spelled as the file's keys for every transport, read with the file's checks
// and defaults, and a command's own `--timeout`.
#pragma once

#include "common/failure.h"
#include "slot_access.h"

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

namespace pacsdk::tool
{

// --key KEY=VALUE and --timeout MS.
void add_slot_source_options(CLI::App& command, SlotSource& source);

// The [slot.N] table of the words, the file's spelling of each: a decimal number, true or false
// as it stands, a value with commas a list of its parts (a last comma ending it, so that a list
// of one can be given), any other a string. Refused for a word that is not KEY=VALUE.
Result<std::string> slot_table_of(int slot, const std::vector<std::string>& words);

// The backplane of the one slot that the keys give, with the table that reads the same way
// written on standard error for the backplane file; or the exit code once a line has said why
// the keys are refused.
tl::expected<std::shared_ptr<const Backplane>, int>
command_line_backplane(int slot, const std::vector<std::string>& words);

// The backplane with the command's timeout, 1 to 60000 ms, in place of each module's own; a
// module that has no timeout (the simulator's) is left as it is.
std::shared_ptr<const Backplane> with_timeout(const std::shared_ptr<const Backplane>& backplane,
                                              int timeout_ms);

} // namespace pacsdk::tool
