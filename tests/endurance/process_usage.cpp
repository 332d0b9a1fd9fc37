#include "process_usage.h"

#include <cstddef>
#include <dirent.h>
#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)
#define ENDURANCE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ENDURANCE_ASAN 1
#endif
#endif

#ifdef ENDURANCE_ASAN
// From the sanitizer's runtime; GCC ships no header that declares it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace endurance
{

namespace
{

// The entries of /proc/self/fd, less the one that reading the folder opens.
int openDescriptors()
{
    DIR* folder = opendir("/proc/self/fd");
    if (folder == nullptr)
        return -1;
    int entries = 0;
    while (const dirent* entry = readdir(folder)) {
        if (entry->d_name[0] != '.')
            ++entries;
    }
    closedir(folder);
    return entries - 1;
}

// The sanitizer's allocator takes malloc's place, and with it what mallinfo2 would count.
size_t heapInUse()
{
#ifdef ENDURANCE_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

} // namespace

Usage currentUsage()
{
    return {openDescriptors(), heapInUse()};
}

} // namespace endurance
