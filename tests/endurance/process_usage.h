// What a process holds that a leak would make grow: open descriptors and heap in use.
#pragma once

#include <cstddef>

namespace endurance
{

struct Usage {
    int descriptors = 0;
    size_t heapBytes = 0;
};

Usage currentUsage();

} // namespace endurance
