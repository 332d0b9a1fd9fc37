// libmodbus waits with select, whose sets hold descriptors below FD_SETSIZE only: one at or
// above it would make select write past its set, so such a descriptor is never handed on.
#pragma once

#include <string>

namespace pacsdk
{

// True when the descriptor may go to libmodbus; otherwise says why.
bool usable_with_select(int descriptor, std::string& why);

} // namespace pacsdk
