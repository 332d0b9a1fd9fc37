// Any baud rate that a serial line takes, not only those with a B constant: libmodbus sets
// the constant's rates itself and falls back to 9600 for any other, which termios2's BOTHER
// then replaces with the rate asked for.
#pragma once

#include "common/failure.h"

#include <string>

namespace pacsdk
{

// Fails with the line's own reason when the line refuses the rate.
Result<> set_line_speed(int line, int baud, const std::string& device);

} // namespace pacsdk
