/*
 * Turns an open line's descriptor into its device number, looks up that device's latency timer in
 * sysfs and gives zero whenever a step on that path fails.
 */
#include "modbus/adapter_latency.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace pacsdk
{

namespace
{

// The kernel's ftdi_sio gives the timer in milliseconds, 1 to 255.
constexpr int longest_latency_ms = 255;

} // namespace

std::chrono::microseconds adapter_latency(dev_t line, const std::string& sysfs)
{
    const std::string timer = sysfs + "/dev/char/" + std::to_string(major(line)) + ":" +
                              std::to_string(minor(line)) + "/device/latency_timer";
    std::ifstream file(timer);
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    int ms = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), ms);
    // A missing file leaves the text empty, which fails to parse and so gives zero. "16" and a
    // newline parse as 16, returned as 16000 microseconds.
    if (error != std::errc() || ms < 0 || ms > longest_latency_ms)
        return std::chrono::microseconds(0);
    return std::chrono::milliseconds(ms);
}

std::chrono::microseconds adapter_latency(int line)
{
    struct stat opened {
    };
    // st_rdev names the device itself only for a device node, hence the character device test.
    if (fstat(line, &opened) != 0 || !S_ISCHR(opened.st_mode))
        return std::chrono::microseconds(0);
    return adapter_latency(opened.st_rdev, "/sys");
}

} // namespace pacsdk
