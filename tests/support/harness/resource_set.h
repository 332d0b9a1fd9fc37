// A resource set other than the program's, in use for as long as the guard lives: the
// framework's resource handle is given back when the guard goes, however the test ended.
#pragma once

#include <windows.h>

namespace harness
{

class ResourceSetInUse
{
public:
    // The bytes that wce_add_resource_module linked in between <symbol>_begin and _end.
    ResourceSetInUse(const unsigned char* begin, const unsigned char* end);
    ~ResourceSetInUse();

    ResourceSetInUse(const ResourceSetInUse&) = delete;
    ResourceSetInUse& operator=(const ResourceSetInUse&) = delete;

private:
    HINSTANCE m_saved;
};

} // namespace harness
