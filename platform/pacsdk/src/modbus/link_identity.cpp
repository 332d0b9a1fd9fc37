/*
 * Turns link settings into a comparable identity: host and port for TCP, what stat finds at the
 * path for a serial line.
 */
#include "modbus/link_identity.h"

#include <filesystem>
#include <sys/stat.h>

namespace pacsdk
{

LinkIdentity line_identity(const std::string& path)
{
    struct stat found {
    };
    if (stat(path.c_str(), &found) != 0)
        return LinkIdentity{LinkIdentity::Known::path,
                            std::filesystem::path(path).lexically_normal().string()};
    // stat follows links, so a symbolic link and its target give the same st_rdev.
    if (S_ISCHR(found.st_mode))
        return LinkIdentity{LinkIdentity::Known::device_number, {}, 0, found.st_rdev};
    return LinkIdentity{LinkIdentity::Known::file, {}, 0, found.st_dev, found.st_ino};
}

LinkIdentity identity_of(const LinkSettings& settings)
{
    if (settings.transport == Transport::rtu)
        return line_identity(settings.device);
    return LinkIdentity{LinkIdentity::Known::gateway, settings.host, settings.port};
}

} // namespace pacsdk
