#include "backplane_location.h"

#include <cerrno>
#include <sys/stat.h>

namespace pacsdk
{

std::optional<std::string> backplane_location(const char* named, const std::string& system_file)
{
    if (named != nullptr && *named != '\0')
        return named;
    // lstat, so that a link counts even when nothing is at its end.
    struct stat status {
    };
    if (lstat(system_file.c_str(), &status) != 0 && errno == ENOENT)
        return std::nullopt;
    return system_file;
}

} // namespace pacsdk
