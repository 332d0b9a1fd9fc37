#include "poll_output.h"

#include "common/printable.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace pacsdk::tool
{

namespace
{

// As standard output's failure is said.
void say_failure(const std::string& file, int error)
{
    std::fprintf(stderr, "pacsdk: %s: %s\n", printable(file).c_str(), std::strerror(error));
}

// False with errno set when the text could not be written whole.
bool write_whole(int descriptor, const std::string& text)
{
    for (std::size_t written = 0; written < text.size();) {
        const ssize_t wrote = ::write(descriptor, text.data() + written, text.size() - written);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        written += static_cast<std::size_t>(wrote);
    }
    return true;
}

} // namespace

std::optional<PollOutput> PollOutput::open(Kind kind, const std::string& file)
{
    PollOutput output(kind, file);
    if (kind == Kind::appended_file && !output.open_appended())
        return std::nullopt;
    return output;
}

PollOutput::PollOutput(PollOutput&& other) noexcept
    : m_kind(other.m_kind), m_file(std::move(other.m_file)),
      m_descriptor(std::exchange(other.m_descriptor, -1)), m_starts_empty(other.m_starts_empty)
{
}

PollOutput::~PollOutput()
{
    if (m_descriptor >= 0)
        close(m_descriptor);
}

bool PollOutput::open_appended()
{
    const int descriptor = ::open(m_file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    struct stat status {
    };
    if (descriptor < 0 || fstat(descriptor, &status) != 0) {
        say_failure(m_file, errno);
        if (descriptor >= 0)
            close(descriptor);
        return false;
    }
    if (m_descriptor >= 0)
        close(m_descriptor);
    m_descriptor = descriptor;
    m_starts_empty = status.st_size == 0;
    return true;
}

bool PollOutput::reopen()
{
    return m_kind != Kind::appended_file || open_appended();
}

Written PollOutput::write(const std::string& text)
{
    if (text.empty())
        return Written::whole;
    m_starts_empty = false;
    if (m_kind == Kind::appended_file)
        return write_appended(text);
    if (m_kind == Kind::replaced_file)
        return write_replaced(text);
    return write_flushed(text);
}

Written PollOutput::write_appended(const std::string& text)
{
    return write_whole(m_descriptor, text) ? Written::whole : failed(errno);
}

// Written beside the file and renamed over it, so that a reader never meets half a poll. Only
// a regular file is replaced: a device or a pipe named as the output is written in place, never
// swapped for a file of ours.
Written PollOutput::write_replaced(const std::string& text)
{
    struct stat status {
    };
    if (lstat(m_file.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
        return write_in_place(text);
    // Made anew, never followed through a link that someone left under the name.
    const std::string beside = m_file + ".tmp";
    unlink(beside.c_str());
    const int descriptor =
        ::open(beside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (descriptor < 0)
        return failed(errno);
    const bool whole = write_whole(descriptor, text);
    const int error = errno;
    if (close(descriptor) != 0 || !whole) {
        unlink(beside.c_str());
        return failed(whole ? errno : error);
    }
    if (rename(beside.c_str(), m_file.c_str()) != 0) {
        const int error = errno;
        unlink(beside.c_str());
        return failed(error);
    }
    return Written::whole;
}

Written PollOutput::write_in_place(const std::string& text)
{
    const int descriptor = ::open(m_file.c_str(), O_WRONLY | O_CLOEXEC);
    if (descriptor < 0)
        return failed(errno);
    const bool whole = write_whole(descriptor, text);
    const int error = errno;
    if (close(descriptor) != 0 || !whole)
        return failed(whole ? errno : error);
    return Written::whole;
}

Written PollOutput::failed(int error)
{
    say_failure(m_file, error);
    return Written::failed;
}

} // namespace pacsdk::tool
