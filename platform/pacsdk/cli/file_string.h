// Text written into a ready table as a TOML basic string that reads back as the same text:
// quotes, backslashes and control characters escaped, never passed through printable(), whose
// \xHH TOML would read as something else.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pacsdk::tool
{

// "\"a\\tb\"" for a, tab, b; none for text with a byte beyond ASCII, which the backplane
// file's names and paths do not take.
std::optional<std::string> file_string(std::string_view text);

} // namespace pacsdk::tool
