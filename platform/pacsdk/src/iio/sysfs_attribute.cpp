/*
 * Finds the attribute's file from the names libiio gives, reads it directly with one read, and
 * returns the text only once the line has proved whole.
 */
#include "iio/sysfs_attribute.h"
#include "common/interrupted.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace pacsdk
{

Result<std::string> sysfs_attribute(iio_channel* channel, const char* name)
{
    // Gives a path such as /sys/bus/iio/devices/iio:device0/in_voltage0_raw. The channel must have
    // the attribute, since libiio has no file name for one it does not know.
    const std::string path = std::string("/sys/bus/iio/devices/") +
                             iio_device_get_id(iio_channel_get_device(channel)) + "/" +
                             iio_channel_attr_get_filename(channel, name);
    const std::string attribute = std::string("attribute ") + name;
    const int file = again_if_interrupted([&] { return open(path.c_str(), O_RDONLY | O_CLOEXEC); });
    if (file < 0) {
        // Saved first, as building the message may change errno.
        const int error = errno;
        return failed_with_errno(attribute + " cannot be read", error);
    }
    // An attribute is one short line; the kernel gives it whole in one read.
    std::array<char, 256> text{};
    const ssize_t got = again_if_interrupted([&] { return read(file, text.data(), text.size()); });
    // close may overwrite the errno of a failed read.
    const int error = errno;
    close(file);
    if (got < 0)
        return failed_with_errno(attribute + " cannot be read", error);
    const std::string line(text.data(), static_cast<std::size_t>(got));
    if (line.find('\0') != std::string::npos)
        return failed(FailureKind::bad_answer, attribute + " holds a NUL byte");
    // An empty file and a line too long for the buffer both end here; "42\n" passes and becomes
    // "42".
    if (line.empty() || line.back() != '\n')
        return failed(FailureKind::bad_answer, attribute + " is cut short, without its newline");
    return line.substr(0, line.size() - 1);
}

} // namespace pacsdk
