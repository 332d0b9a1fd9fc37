#include "iio/sysfs_attribute.h"
#include "common/interrupted.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace pacsdk
{

std::optional<std::string> sysfs_attribute(iio_channel* channel, const char* name, std::string& why)
{
    const std::string path = std::string("/sys/bus/iio/devices/") +
                             iio_device_get_id(iio_channel_get_device(channel)) + "/" +
                             iio_channel_attr_get_filename(channel, name);
    const std::string attribute = std::string("attribute ") + name;
    const int file = again_if_interrupted([&] { return open(path.c_str(), O_RDONLY | O_CLOEXEC); });
    if (file < 0) {
        why = attribute + " cannot be read: " + std::strerror(errno);
        return std::nullopt;
    }
    // An attribute is one short line; the kernel gives it whole in one read.
    std::array<char, 256> text{};
    const ssize_t got = again_if_interrupted([&] { return read(file, text.data(), text.size()); });
    const int error = errno;
    close(file);
    if (got < 0) {
        why = attribute + " cannot be read: " + std::strerror(error);
        return std::nullopt;
    }
    const std::string line(text.data(), static_cast<std::size_t>(got));
    if (line.find('\0') != std::string::npos) {
        why = attribute + " holds a NUL byte";
        return std::nullopt;
    }
    if (line.empty() || line.back() != '\n') {
        why = attribute + " is cut short, without its newline";
        return std::nullopt;
    }
    return line.substr(0, line.size() - 1);
}

} // namespace pacsdk
