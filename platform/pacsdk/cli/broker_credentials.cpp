/*
 * Loads a login for the broker from a small file and refuses one that others could read. The file
 * is opened once, and its type, mode and contents are all taken from that one descriptor, so a
 * file swapped in under the same name between check and read makes no difference. Only text that
 * passes these checks is split into user name and password.
 */
#include "broker_credentials.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace pacsdk::tool
{

namespace
{

// A user name and a password take a few dozen bytes.
constexpr std::size_t longest_file = 4096;

Result<> check_mode(const std::string& file, const struct stat& status)
{
    if (!S_ISREG(status.st_mode))
        return failed(FailureKind::refused, file + ": credentials file is not a file");
    // Any group or other bit refuses the file, not just the read bits: 0640 leaves 040 here, while
    // 0600 leaves 0.
    if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return failed(FailureKind::refused,
                      file + ": credentials file may be read by others than its owner; chmod 600 "
                             "it");
    return {};
}

Result<std::string> whole_text(int descriptor, const std::string& file)
{
    // One byte more than the limit tells a full file from one too long: 4096 bytes pass, a 4097th
    // is refused.
    std::array<char, longest_file + 1> buffer{};
    std::size_t filled = 0;
    while (filled < buffer.size()) {
        const ssize_t got = read(descriptor, buffer.data() + filled, buffer.size() - filled);
        if (got < 0)
            return failed_with_errno(file + ": cannot read the credentials file", errno);
        if (got == 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    if (filled > longest_file)
        return failed(FailureKind::refused, file + ": credentials file is too long");
    return std::string(buffer.data(), filled);
}

Result<BrokerCredentials> credentials_of(const std::string& text, const std::string& file)
{
    const std::size_t first_end = text.find('\n');
    BrokerCredentials credentials{text.substr(0, first_end), ""};
    if (first_end != std::string::npos) {
        const std::size_t second_end = text.find('\n', first_end + 1);
        // With "anna\nsecret\n" the line ends are at 4 and 11, giving 11 - 4 - 1 = 6 characters.
        // Without a second line end the count is huge and substr stops at the end of the text.
        credentials.password = text.substr(first_end + 1, second_end - first_end - 1);
    }
    if (credentials.user.empty())
        return failed(FailureKind::refused,
                      file + ": credentials file needs the user name on its first line");
    return credentials;
}

Result<std::string> checked_text(int descriptor, const std::string& file)
{
    struct stat status {
    };
    if (fstat(descriptor, &status) != 0)
        return failed_with_errno(file + ": cannot read the credentials file", errno);
    if (Result<> mode = check_mode(file, status); !mode)
        return tl::unexpected(mode.error());
    return whole_text(descriptor, file);
}

} // namespace

Result<BrokerCredentials> read_broker_credentials(const std::string& file)
{
    // O_NONBLOCK keeps the open of a named pipe from waiting for a writer; check_mode then refuses
    // it.
    const int descriptor = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0)
        return failed_with_errno(file + ": cannot open the credentials file", errno);
    const Result<std::string> text = checked_text(descriptor, file);
    close(descriptor);
    if (!text)
        return tl::unexpected(text.error());
    return credentials_of(*text, file);
}

} // namespace pacsdk::tool
