/*
 * Copies ASCII bytes as they are and puts one U+FFFD for each well-formed longer sequence or stray
 * byte. Newlines are kept, so line numbers in the result match the file's.
 */
#include "backplane/toml_parser_workarounds.h"

#include <algorithm>

namespace pacsdk
{

namespace
{

constexpr std::string_view replacement = "\xEF\xBF\xBD";
constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// The length of the well-formed UTF-8 sequence of more than one byte at `at`, or 0: no
// overlong forms, no surrogates, nothing past U+10FFFF.
size_t sequence_length(std::string_view text, size_t at)
{
    // Past the end this gives 0, which fails the range checks below, so a sequence cut short by
    // the end of the text counts as malformed.
    const auto byte = [&](size_t offset) -> unsigned {
        return at + offset < text.size() ? static_cast<unsigned char>(text[at + offset]) : 0u;
    };
    const unsigned lead = byte(0);
    unsigned lowest = 0x80;
    unsigned highest = 0xBF;
    size_t length = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // Only the second byte's range narrows: ED A0 80, a surrogate, fails because A0 is above
        // 9F.
        lowest = lead == 0xE0 ? 0xA0 : lowest;
        highest = lead == 0xED ? 0x9F : highest;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        lowest = lead == 0xF0 ? 0x90 : lowest;
        highest = lead == 0xF4 ? 0x8F : highest;
    } else {
        return 0;
    }
    if (byte(1) < lowest || byte(1) > highest)
        return 0;
    for (size_t offset = 2; offset < length; ++offset) {
        if (byte(offset) < 0x80 || byte(offset) > 0xBF)
            return 0;
    }
    return length;
}

} // namespace

std::string non_ascii_replaced(std::string_view text)
{
    if (text.starts_with(byte_order_mark))
        text.remove_prefix(byte_order_mark.size());
    std::string replaced;
    replaced.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        if (static_cast<unsigned char>(text[at]) < 0x80) {
            replaced += text[at++];
            continue;
        }
        replaced += replacement;
        // A malformed sequence gives 0 but still moves on one byte: Latin-1 E9 before "t" becomes
        // U+FFFD, and the "t" is kept.
        at += std::max<size_t>(1, sequence_length(text, at));
    }
    return replaced;
}

} // namespace pacsdk
