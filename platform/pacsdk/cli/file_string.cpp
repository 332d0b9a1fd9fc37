/*
 * Quotes text for a TOML file one byte at a time. file_string first refuses text with a byte above
 * 0x7F, so append_escaped meets ASCII alone and can tell control characters by a plain comparison.
 */
#include "file_string.h"

#include <algorithm>

namespace pacsdk::tool
{

namespace
{

struct Escape {
    char byte;
    const char* written;
};

constexpr Escape short_escapes[] = {{'"', "\\\""}, {'\\', "\\\\"}, {'\b', "\\b"}, {'\t', "\\t"},
                                    {'\n', "\\n"}, {'\f', "\\f"},  {'\r', "\\r"}};

void append_escaped(std::string& quoted, char byte)
{
    const auto* const escape =
        std::find_if(std::begin(short_escapes), std::end(short_escapes),
                     [byte](const Escape& each) { return each.byte == byte; });
    if (escape != std::end(short_escapes)) {
        quoted += escape->written;
        return;
    }
    // Printable ASCII, 0x20 to 0x7E, stands as it is; quote and backslash were already taken by
    // the table above.
    if (byte >= 0x20 && byte != 0x7F) {
        quoted += byte;
        return;
    }
    constexpr std::string_view hex = "0123456789ABCDEF";
    const auto code = static_cast<unsigned char>(byte);
    quoted += "\\u00";
    quoted += hex[code >> 4];
    quoted += hex[code & 0xF];
}

} // namespace

std::optional<std::string> file_string(std::string_view text)
{
    // The whole text is checked before any of it is written, so a caller gets a complete string or
    // none. Empty text passes and gives a pair of quotes.
    if (std::any_of(text.begin(), text.end(),
                    [](char byte) { return (static_cast<unsigned char>(byte) & 0x80) != 0; }))
        return std::nullopt;
    std::string quoted = "\"";
    for (const char byte : text)
        append_escaped(quoted, byte);
    return quoted + "\"";
}

} // namespace pacsdk::tool
