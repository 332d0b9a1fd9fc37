#include "modbus/adapter_latency.h"
#include "common/interrupted.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace pacsdk
{

namespace
{

using std::chrono::microseconds;

// The kernel's ftdi_sio gives the timer in milliseconds, 1 to 255.
constexpr int longest_latency_ms = 255;

// Room for the longest value and its newline, and one byte more to tell a longer text.
constexpr std::size_t longest_timer_text = 8;

Result<microseconds> no_latency()
{
    return microseconds(0);
}

tl::unexpected<Failure> not_a_timer(const std::string& timer)
{
    return failed(FailureKind::bad_answer, timer + " holds no latency from 0 to " +
                                               std::to_string(longest_latency_ms) + " ms");
}

Result<microseconds> latency_in(const std::string& text, const std::string& timer)
{
    int ms = -1;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, ms);
    const bool whole_line = stop != end && *stop == '\n' && stop + 1 == end;
    if (error != std::errc() || !whole_line || ms < 0 || ms > longest_latency_ms)
        return not_a_timer(timer);
    return std::chrono::milliseconds(ms);
}

// Read once, at most a few bytes: a sysfs value is one short line that the kernel gives whole.
Result<microseconds> latency_read_from(int file, const std::string& timer)
{
    struct stat opened {
    };
    if (fstat(file, &opened) != 0 || !S_ISREG(opened.st_mode))
        return failed(FailureKind::refused, timer + " is not a regular file");
    std::array<char, longest_timer_text> text{};
    const ssize_t got = again_if_interrupted([&] { return read(file, text.data(), text.size()); });
    if (got < 0) {
        const int error = errno;
        return failed_with_errno("cannot read " + timer, error);
    }
    return latency_in(std::string(text.data(), static_cast<std::size_t>(got)), timer);
}

// Whatever stands in the timer's place is looked at before it is opened, and opened neither
// through a link nor waiting for a writer: a FIFO or a device there must not hold a read up.
Result<microseconds> timer_latency(const std::string& timer)
{
    struct stat found {
    };
    if (lstat(timer.c_str(), &found) != 0)
        return errno == ENOENT || errno == ENOTDIR
                   ? no_latency()
                   : failed_with_errno("cannot read " + timer, errno);
    if (S_ISLNK(found.st_mode))
        return failed(FailureKind::refused, timer + " is a symbolic link");
    if (!S_ISREG(found.st_mode))
        return failed(FailureKind::refused, timer + " is not a regular file");
    const int file = again_if_interrupted(
        [&] { return open(timer.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC); });
    if (file < 0) {
        const int error = errno;
        return failed_with_errno("cannot read " + timer, error);
    }
    Result<microseconds> latency = latency_read_from(file, timer);
    close(file);
    return latency;
}

Result<microseconds> latency_of_node(const struct stat& node)
{
    if (!S_ISCHR(node.st_mode))
        return no_latency();
    return adapter_latency(node.st_rdev, "/sys");
}

} // namespace

Result<microseconds> adapter_latency(dev_t line, const std::string& sysfs)
{
    return timer_latency(sysfs + "/dev/char/" + std::to_string(major(line)) + ":" +
                         std::to_string(minor(line)) + "/device/latency_timer");
}

Result<microseconds> adapter_latency(int line)
{
    struct stat opened {
    };
    return fstat(line, &opened) == 0 ? latency_of_node(opened) : no_latency();
}

Result<microseconds> adapter_latency(const std::string& device)
{
    struct stat found {
    };
    return stat(device.c_str(), &found) == 0 ? latency_of_node(found) : no_latency();
}

} // namespace pacsdk
