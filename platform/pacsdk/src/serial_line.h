// What a Modbus RTU link needs of its serial line beyond libmodbus: the RS-485 settings, and
// input that a device sent after a read stopped waiting for it taken off the line.
#pragma once

#include "backplane.h"

#include <modbus.h>

#include <chrono>
#include <string>

namespace pacsdk
{

// The opened line, set up as the settings ask; null with the reason in why.
modbus_t* open_serial_line(const LinkSettings& settings, std::string& why);

// Drops whatever the line holds now.
void discard_serial_input(int line);

// Reads and drops until the line has been quiet for `quiet` since `heard` (the last byte
// known to have come) or since the last byte read here, but no longer than until `end`.
void drain_until_quiet(int line, std::chrono::steady_clock::time_point heard,
                       std::chrono::microseconds quiet, std::chrono::steady_clock::time_point end);

// The silence that separates two frames on the line: 3.5 characters, as Modbus RTU asks, but
// at least 20 ms, the time a USB serial adapter may hold received bytes before passing them
// on.
std::chrono::microseconds frame_gap(const LinkSettings& settings);

} // namespace pacsdk
