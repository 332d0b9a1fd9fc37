/*
 * Asks libiio only for the device's id and the attribute's file name, then reads that file itself
 * through sysfs_line, with the attribute named for failures.
 */
#include "iio/sysfs_attribute.h"
#include "common/sysfs_line.h"

namespace pacsdk
{

Result<std::string> sysfs_attribute(iio_channel* channel, const char* name)
{
    const std::string path = std::string("/sys/bus/iio/devices/") +
                             iio_device_get_id(iio_channel_get_device(channel)) + "/" +
                             iio_channel_attr_get_filename(channel, name);
    return sysfs_line(path, std::string("attribute ") + name);
}

} // namespace pacsdk
