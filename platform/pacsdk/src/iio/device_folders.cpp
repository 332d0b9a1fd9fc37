/*
 * Takes a snapshot of every device folder's identity and times, and later compares one device's
 * folder with it; both sides go through stamp_of, so they are judged by the same four fields.
 */
#include "iio/device_folders.h"

#include <dirent.h>
#include <sys/stat.h>

namespace pacsdk
{

namespace
{

// Where libiio's local backend finds the devices.
const std::string devices_folder = "/sys/bus/iio/devices/";

bool same_time(const timespec& a, const timespec& b)
{
    // Two changes within one second differ only here: 100 s + 5 ns is not 100 s + 9 ns.
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

} // namespace

bool DeviceFolders::Stamp::operator==(const Stamp& other) const
{
    return device == other.device && inode == other.inode && same_time(modified, other.modified) &&
           same_time(changed, other.changed);
}

// Through the link that names the device: a device numbered anew is another folder.
bool DeviceFolders::stamp_of(const std::string& device_id, Stamp& stamp)
{
    struct stat status {
    };
    if (stat((devices_folder + device_id).c_str(), &status) != 0)
        return false;
    stamp = Stamp{status.st_dev, status.st_ino, status.st_mtim, status.st_ctim};
    return true;
}

DeviceFolders DeviceFolders::stamped_now()
{
    DeviceFolders folders;
    DIR* listing = opendir(devices_folder.c_str());
    // The map stays empty then, so unchanged() is false for every device.
    if (listing == nullptr)
        return folders;
    while (const dirent* entry = readdir(listing)) {
        const std::string id = entry->d_name;
        Stamp stamp;
        // A device that goes between readdir and stat gets no stamp, and so counts as changed
        // later.
        if (id != "." && id != ".." && stamp_of(id, stamp))
            folders.m_stamps.emplace(id, stamp);
    }
    closedir(listing);
    return folders;
}

bool DeviceFolders::unchanged(const std::string& device_id) const
{
    const auto stamped = m_stamps.find(device_id);
    Stamp now;
    // The order matters: an id without a stamp ends the test before stamped is dereferenced, and a
    // folder that is gone ends it before the unfilled now is compared.
    return stamped != m_stamps.end() && stamp_of(device_id, now) && now == stamped->second;
}

} // namespace pacsdk
