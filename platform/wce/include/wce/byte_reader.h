// A cursor over the bytes of a resource that stops, rather than reads past the end, when a
// field does not fit: after the first such field every read gives zero and ok() is false,
// so a reader checks once, at the end. Every reader of resource bytes, in the window core,
// the framework and the tests, reads through it.
#ifndef WCE_BYTE_READER_H
#define WCE_BYTE_READER_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

namespace wce
{

class ByteReader
{
public:
    ByteReader(const uint8_t* data, size_t size) : m_data(data), m_size(data ? size : 0) {}
    explicit ByteReader(std::span<const uint8_t> bytes) : ByteReader(bytes.data(), bytes.size()) {}

    bool ok() const { return m_ok; }
    size_t offset() const { return m_offset; }
    size_t remaining() const { return m_size - m_offset; }
    // Where the reader stands, for data that a field points into.
    const uint8_t* here() const { return m_data + m_offset; }

    template <typename T> T read()
    {
        T value = peek<T>();
        take(sizeof(T));
        return value;
    }

    template <typename T> T peek() const
    {
        T value{};
        if (m_ok && remaining() >= sizeof(T))
            std::memcpy(&value, m_data + m_offset, sizeof(T));
        return value;
    }

    // UTF-16 units up to a terminating zero, which is read but not kept.
    std::u16string readString()
    {
        std::u16string text;
        for (char16_t unit = read<char16_t>(); m_ok && unit != 0; unit = read<char16_t>())
            text.push_back(unit);
        return text;
    }

    void skip(size_t bytes) { take(bytes); }
    void seek(size_t offset)
    {
        if (offset > m_size)
            m_ok = false;
        else if (m_ok)
            m_offset = offset;
    }
    void alignTo4() { take(paddingTo4()); }
    size_t paddingTo4() const { return (4 - m_offset % 4) % 4; }

private:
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

#endif
