// Reading the .res format that the resource compiler writes: a sequence of
// entries, each a header naming type, name and language, then the data, each
// entry starting on a four-byte boundary.
#ifndef WCE_RESOURCE_SECTION_H
#define WCE_RESOURCE_SECTION_H

#include "resource_id.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace wce
{

struct ResourceEntry {
    ResourceId type;
    ResourceId name;
    uint16_t language = 0;
    const uint8_t* data = nullptr;
    size_t size = 0;
};

// The entries of a section in file order. A section with any malformed entry
// yields none at all, so that a damaged section reads as one without resources
// and no byte outside [data, data + size) is ever read.
std::vector<ResourceEntry> parseResourceSection(const uint8_t* data, size_t size);

// Whether an entry's type or name is the one asked for; names compare without
// regard to ASCII case, as the resource compiler may have changed it.
bool resourceIdMatches(const ResourceId& stored, const ResourceId& wanted);

} // namespace wce

#endif
