// Every number the tool takes is a whole number in decimal, as the backplane file and the
// dialog read it: 010 is ten, and 0x7, 1.5 or 1e3 are refused with a line that names them,
// never read in another base.
#pragma once

#include <CLI/CLI.hpp>

namespace pacsdk::tool
{

// From lowest to highest; "Value 8 not in range 0 to 7" beyond them.
CLI::Validator decimal_in(long long lowest, long long highest);

// A channel: any from 0, since only the module knows how many it has.
CLI::Validator channel_number();

} // namespace pacsdk::tool
