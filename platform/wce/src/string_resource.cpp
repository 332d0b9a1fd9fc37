// String tables: each RT_STRING resource holds a block of 16 strings, block n
// the IDs 16 (n - 1) to 16 n - 1, each string a 16-bit length and that many
// UTF-16 units without a terminator.
#include "module.h"
#include "refusal.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace
{

std::optional<std::u16string_view> stringAt(const uint8_t* block, size_t size, UINT index)
{
    size_t offset = 0;
    for (UINT i = 0;; ++i) {
        if (size - offset < 2)
            return std::nullopt;
        uint16_t length;
        std::memcpy(&length, block + offset, 2);
        offset += 2;
        if ((size - offset) / 2 < length)
            return std::nullopt;
        if (i == index)
            return std::u16string_view(reinterpret_cast<const char16_t*>(block + offset), length);
        offset += size_t{length} * 2;
    }
}

std::u16string_view findString(HINSTANCE instance, UINT id)
{
    const std::span<const uint8_t> block =
        wce::resourceBytes(instance, MAKEINTRESOURCEW((id >> 4) + 1), RT_STRING);
    if (block.empty())
        return {};
    return stringAt(block.data(), block.size(), id & 15).value_or(u"");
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
