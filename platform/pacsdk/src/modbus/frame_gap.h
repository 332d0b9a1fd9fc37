// The silence that separates two frames on a serial line, by Modbus RTU's rule: 3.5 character
// times at the line's baud rate and framing, and a fixed 1.75 ms above 19,200 baud, where that
// many character times would be too short for a receiver to tell apart from jitter.
#pragma once

#include "modbus/modbus_address.h"

#include <chrono>

namespace pacsdk
{

// The gap the line needs, or the slot's own frame_gap_us where that is longer, plus the time
// that the line's adapter says it holds received bytes back before passing them on.
std::chrono::microseconds frame_gap(const LinkSettings& settings,
                                    std::chrono::microseconds adapter_latency);

} // namespace pacsdk
