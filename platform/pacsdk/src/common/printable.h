// Text from a backplane file or its path, made safe to print on a terminal.
#pragma once

#include <string>
#include <string_view>

namespace pacsdk
{

// Every byte outside printable ASCII as \xHH, so that a key holding an escape sequence cannot
// drive the terminal that shows the message, and a byte that is not text shows as what it is.
std::string printable(std::string_view text);

} // namespace pacsdk
