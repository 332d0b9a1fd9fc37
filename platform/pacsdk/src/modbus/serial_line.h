// What a Modbus RTU link needs of its serial line beyond libmodbus: the RS-485 settings, and
// input that a device sent after a read stopped waiting for it taken off the line.
#pragma once

#include "common/failure.h"
#include "modbus/modbus_address.h"

#include <modbus.h>

#include <chrono>

namespace pacsdk
{

// The opened line, set up as the settings ask.
Result<modbus_t*> open_serial_line(const LinkSettings& settings);

// Drops whatever the line holds now.
void discard_serial_input(int line);

// Reads and drops until the line has been quiet for `quiet` since `heard` (the last byte
// known to have come) or since the last byte read here, but no longer than until `end`; the
// time of the last byte heard.
std::chrono::steady_clock::time_point drain_until_quiet(int line,
                                                        std::chrono::steady_clock::time_point heard,
                                                        std::chrono::microseconds quiet,
                                                        std::chrono::steady_clock::time_point end);

// Reads and drops until `end`; the time of the last byte heard, `heard` if none came.
std::chrono::steady_clock::time_point drain_until(int line,
                                                  std::chrono::steady_clock::time_point heard,
                                                  std::chrono::steady_clock::time_point end);

} // namespace pacsdk
