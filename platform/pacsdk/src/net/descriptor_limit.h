// libmodbus waits with select, whose sets hold descriptors below FD_SETSIZE only: one at or
// above it would make select write past its set, so such a descriptor is never handed on.
#pragma once

#include "common/failure.h"

namespace pacsdk
{

// Whether the descriptor may go to libmodbus.
Result<> usable_with_select(int descriptor);

} // namespace pacsdk
