// Faults of the TOML parser (toml++ 3.3) that the backplane file must never reach it with, and
// how each is kept away from it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pacsdk
{

// toml++ 3.3 reaches a branch it marks unreachable, which is undefined behaviour, when it asks
// whether certain non-ASCII characters are whitespace, so it never sees one: every well-formed
// non-ASCII character, and every byte that is not part of one, becomes U+FFFD, which it reads
// as an ordinary character. So a comment may hold any bytes (UTF-8, Latin-1 or anything else
// but control characters, which TOML forbids); outside strings and comments the file is
// refused as before, on the same line; and no setting takes anything but ASCII text, so a
// value holding U+FFFD is refused too. A byte-order mark at the start is dropped first.
std::string non_ascii_replaced(std::string_view text);

// toml++ recurses once for each part of a dotted key or table name, and a name of 150,000
// parts overflows the stack. No backplane needs more than three; this many are refused.
inline constexpr int max_key_parts = 64;

// The first line holding a key or table name of more than max_key_parts parts, or 0. Strings
// and comments are skipped as the parser skips them, so their dots do not count.
uint32_t line_with_too_many_key_parts(std::string_view text);

// toml++ garbles a quoted key in its message for a key or table defined twice (it shows
// slot."0" as 'slot."0"0"'), so the message names the key as the file writes it: the table
// name of a header line, else the key in front of the last '=' before `column`, where the
// parser stopped. Empty when the line holds neither.
std::string key_written_at(std::string_view text, uint32_t line, uint32_t column);

} // namespace pacsdk
