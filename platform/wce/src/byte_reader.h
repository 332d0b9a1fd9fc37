// A cursor over bytes of a resource that stops, rather than reads past the
// end, when a field does not fit: after the first such field every read gives
// zero and ok() is false, so a parser checks once, at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace wce
{

// A resource type, name, window class or text: a 16-bit number, or a string
// when name is not empty.
struct ResourceId {
    uint16_t number = 0;
    std::u16string name;

    bool operator==(const ResourceId&) const = default;
};

class ByteReader
{
public:
    ByteReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    bool ok() const { return m_ok; }
    size_t offset() const { return m_offset; }
    size_t remaining() const { return m_size - m_offset; }

    template <typename T> T read()
    {
        T value{};
        if (take(sizeof(T)))
            std::memcpy(&value, m_data + m_offset - sizeof(T), sizeof(T));
        return value;
    }

    std::u16string readString()
    {
        std::u16string text;
        for (char16_t unit = read<char16_t>(); m_ok && unit != 0; unit = read<char16_t>())
            text.push_back(unit);
        return text;
    }

    // 0xFFFF introduces a number; anything else starts a zero-terminated string.
    ResourceId readId()
    {
        if (peekWord() != 0xFFFF)
            return {0, readString()};
        read<uint16_t>();
        return {read<uint16_t>(), {}};
    }

    void skip(size_t bytes) { take(bytes); }
    void alignTo4() { take(paddingTo4()); }
    size_t paddingTo4() const { return (4 - m_offset % 4) % 4; }

private:
    uint16_t peekWord() const
    {
        uint16_t value = 0;
        if (m_ok && remaining() >= sizeof(value))
            std::memcpy(&value, m_data + m_offset, sizeof(value));
        return value;
    }

    bool take(size_t bytes)
    {
        if (!m_ok || remaining() < bytes)
            return m_ok = false;
        m_offset += bytes;
        return true;
    }

    const uint8_t* m_data;
    size_t m_size;
    size_t m_offset = 0;
    bool m_ok = true;
};

} // namespace wce
