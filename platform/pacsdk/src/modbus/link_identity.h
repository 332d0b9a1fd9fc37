// What one Modbus link is, however a backplane file names it: a gateway by its host and port,
// a serial line by the device itself, so that its path, a link to it and another node of the
// device are one line, in one file and across the file's versions.
#pragma once

#include "modbus/modbus_address.h"

#include <string>
#include <sys/types.h>

namespace pacsdk
{

struct LinkIdentity {
    // How a serial line is known: by its device number, by its file where it is no device,
    // or by its path made plain where the path leads nowhere now.
    enum class Known { gateway, device_number, file, path };

    Known known = Known::gateway;
    // The host, or the path made plain.
    std::string name;
    int port = 0;
    dev_t device = 0;
    ino_t inode = 0;

    bool operator==(const LinkIdentity&) const = default;
};

// Looked up afresh at each call: a device that has come or gone since is seen.
LinkIdentity identity_of(const LinkSettings& settings);

LinkIdentity line_identity(const std::string& path);

} // namespace pacsdk
