// String tables: each RT_STRING resource holds a block of 16 strings, block n
// the IDs 16 (n - 1) to 16 n - 1, each string a 16-bit length and that many
// UTF-16 units without a terminator.
#include "module.h"
#include "refusal.h"

#include <wce/byte_reader.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace
{

std::optional<std::u16string_view> stringAt(std::span<const uint8_t> block, UINT index)
{
    wce::ByteReader reader(block);
    for (UINT i = 0;; ++i) {
        const auto length = reader.read<uint16_t>();
        const auto* text = reinterpret_cast<const char16_t*>(reader.here());
        reader.skip(size_t{length} * sizeof(char16_t));
        if (!reader.ok())
            return std::nullopt;
        if (i == index)
            return std::u16string_view(text, length);
    }
}

std::u16string_view findString(HINSTANCE instance, UINT id)
{
    const std::span<const uint8_t> block =
        wce::resourceBytes(instance, MAKEINTRESOURCEW((id >> 4) + 1), RT_STRING);
    if (block.empty())
        return {};
    return stringAt(block, id & 15).value_or(u"");
}

} // namespace

// A buffer size of 0 asks, as in Win32, for a read-only pointer to the string
// itself, stored in the buffer, and its length.
int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int bufferMax)
{
    if (buffer == nullptr || bufferMax < 0) {
        wce::refuse(__func__, "no buffer");
        return 0;
    }
    const std::u16string_view text = findString(instance, id);
    if (text.empty())
        wce::refuse(__func__, "no string " + std::to_string(id));
    if (bufferMax == 0) {
        const WCHAR* start = text.data();
        std::memcpy(buffer, &start, sizeof start);
        return static_cast<int>(text.size());
    }
    const size_t copied = std::min(text.size(), static_cast<size_t>(bufferMax) - 1);
    std::copy_n(text.begin(), copied, buffer);
    buffer[copied] = u'\0';
    return static_cast<int>(copied);
}
