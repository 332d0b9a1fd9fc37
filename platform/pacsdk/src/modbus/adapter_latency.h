// How long a serial line's USB adapter holds received bytes back before it passes them on,
// where the adapter says so: an FTDI chip waits up to its latency timer (16 ms unless set
// lower) for a full packet. Other adapters say nothing; their slots set frame_gap_us.
#pragma once

#include "common/failure.h"

#include <chrono>
#include <string>
#include <sys/types.h>

namespace pacsdk
{

// The latency of the adapter of the line with this device number, under `sysfs` (normally
// "/sys"): zero when the adapter has no latency timer, a failure when its timer is there but
// cannot be read as one.
Result<std::chrono::microseconds> adapter_latency(dev_t line, const std::string& sysfs);

// The same for an open line's descriptor; zero for a descriptor that is no character device.
Result<std::chrono::microseconds> adapter_latency(int line);

// The same for the device at this path; zero when there is no device there.
Result<std::chrono::microseconds> adapter_latency(const std::string& device);

} // namespace pacsdk
