// One line per slot, as the library understood the backplane file: how the module is reached,
// its registers or channels, format, scaling and timeout.
#pragma once

#include "backplane/backplane.h"

#include <string>

namespace pacsdk::tool
{

// "slot 0: tcp 10.0.0.5:502 unit 1, input registers from 0, float32_abcd, 8 channels, ...",
// "slot 3: empty".
std::string slot_description(const Backplane& backplane, int slot);

} // namespace pacsdk::tool
