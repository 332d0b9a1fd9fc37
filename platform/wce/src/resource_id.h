// A resource type, name, window class or text as resource files store them: 0xFFFF and a
// 16-bit number, or a zero-terminated UTF-16 string.
#pragma once

#include <wce/byte_reader.h>

#include <cstdint>
#include <string>

namespace wce
{

// A number, or a string when name is not empty.
struct ResourceId {
    uint16_t number = 0;
    std::u16string name;

    bool operator==(const ResourceId&) const = default;
};

inline ResourceId readResourceId(ByteReader& reader)
{
    if (reader.peek<uint16_t>() != 0xFFFF)
        return {0, reader.readString()};
    reader.skip(sizeof(uint16_t));
    return {reader.read<uint16_t>(), {}};
}

} // namespace wce
