// Faults of the TOML parser (toml++ 3.3) that the backplane file must never reach it with.
#pragma once

#include <string>
#include <string_view>

namespace pacsdk
{

// toml++ 3.3 reaches a branch it marks unreachable, which is undefined behaviour, when it asks
// whether certain non-ASCII characters are whitespace, so it never sees one: every well-formed
// non-ASCII character becomes U+FFFD, which it reads as an ordinary character. A comment keeps
// its meaning; outside strings and comments the file is refused as before, on the same line;
// and no setting takes anything but ASCII text, so a value holding U+FFFD is refused too.
// Malformed UTF-8 is left as it is, for the parser to refuse.
std::string non_ascii_replaced(std::string_view text);

} // namespace pacsdk
