/*
 * Chooses between the named file, the system file and none, and words the notice for the last
 * case.
 */
#include "backplane/backplane_location.h"

#include <cerrno>
#include <sys/stat.h>

namespace pacsdk
{

std::optional<std::string> backplane_location(const char* named, const std::string& system_file,
                                              bool system_file_was_in_force)
{
    // An empty value counts as unset. A name is returned without looking at the disk.
    if (named != nullptr && *named != '\0')
        return named;
    if (system_file_was_in_force)
        return system_file;
    // lstat, so that a link counts even when nothing is at its end.
    struct stat status {
    };
    // Only ENOENT means nothing is there; after another error, such as EACCES, the system file is
    // still chosen.
    if (lstat(system_file.c_str(), &status) != 0 && errno == ENOENT)
        return std::nullopt;
    return system_file;
}

std::string simulator_notice(const char* named, const std::string& system_file)
{
    const char* variable = named == nullptr ? "PACSDK_CONFIG is not set" : "PACSDK_CONFIG is empty";
    return std::string("no backplane file (") + variable + ", nothing at " + system_file +
           "); the simulated backplane is in use";
}

} // namespace pacsdk
