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

// Reads and drops until the line has been quiet for `quiet`, but no longer than `limit`.
void drain_until_quiet(int line, std::chrono::milliseconds quiet, std::chrono::milliseconds limit);

} // namespace pacsdk
