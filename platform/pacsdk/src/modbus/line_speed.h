// Any baud rate that a serial line takes, not only those with a B constant: libmodbus sets
// the constant's rates itself and falls back to 9600 for any other, which termios2's BOTHER
// then replaces with the rate asked for.
#pragma once

#include <string>

namespace pacsdk
{

// False, with the line's own reason in why, when the line refuses the rate.
bool set_line_speed(int line, int baud, const std::string& device, std::string& why);

} // namespace pacsdk
