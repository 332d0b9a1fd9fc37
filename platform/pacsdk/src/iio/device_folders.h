// What a kept local context's view of a device rests on: the device's folder under
// /sys/bus/iio/devices. The kernel makes the folder anew when a device comes again or is
// numbered anew (a driver rebound, a USB converter plugged again), and its times change when
// an attribute file comes or goes; libiio reads the folders once, when the context is made.
// The folders are stamped before that, so that a change while libiio reads them shows too.
#pragma once

#include <ctime>
#include <map>
#include <string>
#include <sys/types.h>

namespace pacsdk
{

class DeviceFolders
{
public:
    // Every device folder as it is now.
    static DeviceFolders stamped_now();

    // True when the device's folder is the one stamped and unchanged since: one stat.
    bool unchanged(const std::string& device_id) const;

private:
    struct Stamp {
        dev_t device = 0;
        ino_t inode = 0;
        timespec modified{};
        timespec changed{};

        bool operator==(const Stamp& other) const;
    };
    static bool stamp_of(const std::string& device_id, Stamp& stamp);

    std::map<std::string, Stamp> m_stamps;
};

} // namespace pacsdk
