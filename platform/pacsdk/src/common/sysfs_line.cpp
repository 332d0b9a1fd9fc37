/*
 * Opens, reads once and closes the attribute, then checks the bytes before handing the line on;
 * every path past a successful open closes the descriptor.
 */
#include "common/sysfs_line.h"
#include "common/interrupted.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace pacsdk
{

Result<std::string> sysfs_line(const std::string& path, const std::string& what)
{
    const int file = again_if_interrupted([&] { return open(path.c_str(), O_RDONLY | O_CLOEXEC); });
    if (file < 0) {
        // Saved first, because building the message may change errno.
        const int error = errno;
        return failed_with_errno(what + " cannot be read", error);
    }
    // A line of 256 characters or more fills this without its newline and is refused as cut short.
    std::array<char, 256> text{};
    const ssize_t got = again_if_interrupted([&] { return read(file, text.data(), text.size()); });
    const int error = errno;
    close(file);
    if (got < 0)
        return failed_with_errno(what + " cannot be read", error);
    const std::string line(text.data(), static_cast<std::size_t>(got));
    if (line.find('\0') != std::string::npos)
        return failed(FailureKind::bad_answer, what + " holds a NUL byte");
    // An empty file is caught first, since back() on an empty string is undefined.
    if (line.empty() || line.back() != '\n')
        return failed(FailureKind::bad_answer, what + " is cut short, without its newline");
    return line.substr(0, line.size() - 1);
}

} // namespace pacsdk
