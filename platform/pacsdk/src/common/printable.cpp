/*
 * Copies printable ASCII and writes other bytes as hex escapes.
 */
#include "common/printable.h"

namespace pacsdk
{

std::string printable(std::string_view text)
{
    constexpr std::string_view hex = "0123456789ABCDEF";
    std::string shown;
    shown.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F) {
            shown += c;
            continue;
        }
        shown += "\\x";
        // High half first: byte 1B gives "1B". Being unsigned, the byte keeps both indexes within
        // 0 to 15.
        shown += hex[byte >> 4];
        shown += hex[byte & 0xF];
    }
    return shown;
}

} // namespace pacsdk
