#include "resource_section.h"

#include <algorithm>
#include <optional>

namespace wce
{
namespace
{

// Reads one entry at the reader's offset, which is on a four-byte boundary, and
// leaves the reader at the next entry.
std::optional<ResourceEntry> readEntry(const uint8_t* section, ByteReader& reader)
{
    const size_t start = reader.offset();
    const auto dataSize = reader.read<uint32_t>();
    const auto headerSize = reader.read<uint32_t>();
    if (!reader.ok() || headerSize % 4 != 0 || headerSize > reader.remaining() + 8)
        return std::nullopt;
    // The names must lie inside the header, so they are read from its bytes only.
    ByteReader header(section + start, headerSize);
    header.skip(8);
    ResourceEntry entry;
    entry.type = readResourceId(header);
    entry.name = readResourceId(header);
    header.alignTo4();
    header.skip(6);
    entry.language = header.read<uint16_t>();
    header.skip(8);
    if (!header.ok())
        return std::nullopt;
    reader.skip(headerSize - 8);
    if (dataSize > reader.remaining())
        return std::nullopt;
    entry.data = section + reader.offset();
    entry.size = dataSize;
    reader.skip(dataSize);
    // The last entry's data may end the section without its padding.
    reader.skip(std::min(reader.paddingTo4(), reader.remaining()));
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
    ByteReader reader(data, size);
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
