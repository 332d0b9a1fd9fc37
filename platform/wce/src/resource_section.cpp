#include "resource_section.h"

#include <cstring>
#include <optional>

namespace wce
{
namespace
{

// A read cursor that refuses to move past the end instead of reading there.
class Reader
{
public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    size_t offset() const { return offset_; }
    size_t remaining() const { return size_ - offset_; }

    template <typename T> std::optional<T> read()
    {
        if (remaining() < sizeof(T))
            return std::nullopt;
        T value;
        std::memcpy(&value, data_ + offset_, sizeof(T));
        offset_ += sizeof(T);
        return value;
    }

    bool skip(size_t count)
    {
        if (remaining() < count)
            return false;
        offset_ += count;
        return true;
    }

    bool alignTo4() { return skip((4 - offset_ % 4) % 4); }

private:
    const uint8_t* data_;
    size_t size_;
    size_t offset_ = 0;
};

// 0xFFFF introduces a number; anything else starts a zero-terminated string.
std::optional<ResourceId> readId(Reader& reader)
{
    auto first = reader.read<uint16_t>();
    if (!first)
        return std::nullopt;
    ResourceId id;
    if (*first == 0xFFFF) {
        auto number = reader.read<uint16_t>();
        if (!number)
            return std::nullopt;
        id.number = *number;
        return id;
    }
    for (auto unit = first; unit != 0u; unit = reader.read<uint16_t>()) {
        if (!unit)
            return std::nullopt;
        id.name.push_back(static_cast<char16_t>(*unit));
    }
    return id;
}

// Reads one entry at the reader's offset, which is on a four-byte boundary, and
// leaves the reader at the next entry.
std::optional<ResourceEntry> readEntry(const uint8_t* section, Reader& reader)
{
    const size_t start = reader.offset();
    auto dataSize = reader.read<uint32_t>();
    auto headerSize = reader.read<uint32_t>();
    if (!dataSize || !headerSize || *headerSize % 4 != 0 || *headerSize > reader.remaining() + 8)
        return std::nullopt;
    // The names must lie inside the header, so they are read from its bytes only.
    Reader header(section + start, *headerSize);
    if (!header.skip(8))
        return std::nullopt;
    ResourceEntry entry;
    auto type = readId(header);
    auto name = type ? readId(header) : std::nullopt;
    if (!name || !header.alignTo4() || !header.skip(6))
        return std::nullopt;
    auto language = header.read<uint16_t>();
    if (!language || !header.skip(8))
        return std::nullopt;
    reader.skip(*headerSize - 8);
    if (*dataSize > reader.remaining())
        return std::nullopt;
    entry.type = std::move(*type);
    entry.name = std::move(*name);
    entry.language = *language;
    entry.data = section + reader.offset();
    entry.size = *dataSize;
    reader.skip(*dataSize);
    // The last entry's data may end the section without its padding.
    if (!reader.alignTo4())
        reader.skip(reader.remaining());
    return entry;
}

char16_t asciiUpper(char16_t c)
{
    return c >= u'a' && c <= u'z' ? c - u'a' + u'A' : c;
}

} // namespace

std::vector<ResourceEntry> parseResourceSection(const uint8_t* data, size_t size)
{
    std::vector<ResourceEntry> entries;
    if (data == nullptr)
        return entries;
    Reader reader(data, size);
    while (reader.remaining() > 0) {
        auto entry = readEntry(data, reader);
        if (!entry)
            return {};
        // The compiler opens every file with an empty entry of type 0 that
        // stands for nothing.
        if (entry->type.name.empty() && entry->type.number == 0)
            continue;
        entries.push_back(std::move(*entry));
    }
    return entries;
}

bool resourceIdMatches(const ResourceId& stored, const ResourceId& wanted)
{
    if (stored.name.empty() || wanted.name.empty())
        return stored == wanted;
    if (stored.name.size() != wanted.name.size())
        return false;
    for (size_t i = 0; i < stored.name.size(); ++i) {
        if (asciiUpper(stored.name[i]) != asciiUpper(wanted.name[i]))
            return false;
    }
    return true;
}

} // namespace wce
