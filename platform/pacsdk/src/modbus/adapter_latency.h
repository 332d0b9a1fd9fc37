// How long a serial line's USB adapter holds received bytes back before it passes them on,
// where the adapter says so: an FTDI chip waits up to its latency timer (16 ms unless set
// lower) for a full packet. Other adapters say nothing; their slots set frame_gap_us.
#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>

namespace pacsdk
{

// Zero for a line whose adapter gives no latency under `sysfs` (normally "/sys").
std::chrono::microseconds adapter_latency(dev_t line, const std::string& sysfs);

// The same for an open line's descriptor.
std::chrono::microseconds adapter_latency(int line);

} // namespace pacsdk
