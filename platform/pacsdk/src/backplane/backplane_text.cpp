/*
 * Reads a backplane file whole, and takes the stamp that shows whether it must be read again.
 * read_backplane_text checks kind and size by the path, opens the file, and has text_of check the
 * open descriptor again before reading. What goes wrong there becomes a ConfigFault without line
 * or key, whereas stamp_of records a failed stat as a stamp with its errno.
 */
#include "backplane/backplane_text.h"
#include "backplane/backplane_file.h"
#include "common/interrupted.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pacsdk
{

namespace
{

// FAT keeps times to 2 s; every other common filesystem is finer.
constexpr time_t coarsest_tick_s = 2;

bool same_time(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool older_than(const timespec& time, const timespec& limit)
{
    return time.tv_sec < limit.tv_sec ||
           (time.tv_sec == limit.tv_sec && time.tv_nsec < limit.tv_nsec);
}

// The values follow the order of FileStamp's fields, the leading 0 being its error.
FileStamp stamp_from(const struct stat& status)
{
    return FileStamp{0,
                     status.st_dev,
                     status.st_ino,
                     status.st_size,
                     status.st_mode,
                     status.st_mtim,
                     status.st_ctim};
}

[[noreturn]] void refuse_file(std::string what)
{
    throw ConfigFault{0, "", std::move(what)};
}

const char* kind_of(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a directory";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISCHR(mode))
        return "a character device";
    if (S_ISBLK(mode))
        return "a block device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a plain file";
}

void check_usable(mode_t mode, off_t size)
{
    if (!S_ISREG(mode))
        refuse_file(std::string("is ") + kind_of(mode) + ", not a regular file");
    // The limit itself is allowed: 1048576 bytes pass, 1048577 are refused.
    if (static_cast<std::size_t>(size) > max_backplane_bytes)
        refuse_file("is " + std::to_string(size) + " bytes, more than the " +
                    std::to_string(max_backplane_bytes >> 20) + " MiB a backplane file may hold");
}

// Closes the descriptor on every way out of reading.
struct OpenFile {
    // Handed on by reference only, since a copy would close the same descriptor twice.
    int descriptor;
    ~OpenFile() { close(descriptor); }
};

std::string text_of(const OpenFile& open)
{
    struct stat status {
    };
    // Asked of the descriptor, because the path may have come to name another file between the
    // check by path and the open.
    if (fstat(open.descriptor, &status) != 0)
        refuse_file(std::string("cannot be read: ") + std::strerror(errno));
    check_usable(status.st_mode, status.st_size);
    // Read to the end, not to the size the file had: a file under /proc or /sys says it holds
    // nothing and holds more. One byte more than the size shows the end at once.
    const std::size_t most = max_backplane_bytes + 1;
    // For a file of 300 bytes this is 301: the first read can take all 300, and the next has one
    // byte of room, gets 0 and ends the loop.
    std::string text(std::min(static_cast<std::size_t>(status.st_size) + 1, most), '\0');
    std::size_t got = 0;
    for (;;) {
        // A full buffer must grow first, as a read into no room returns 0 and would pass for the
        // end. A reported size of 0 starts with 1 byte, then 2 * 1 + 4096 = 4098. Being full at
        // the limit plus one proves the file too long.
        if (got == text.size()) {
            if (got == most)
                refuse_file("holds more than the " + std::to_string(max_backplane_bytes >> 20) +
                            " MiB a backplane file may hold");
            text.resize(std::min(2 * got + 4096, most));
        }
        const ssize_t read_now = again_if_interrupted(
            [&] { return read(open.descriptor, text.data() + got, text.size() - got); });
        if (read_now < 0)
            refuse_file(std::string("cannot be read: ") + std::strerror(errno));
        if (read_now == 0)
            break;
        got += static_cast<std::size_t>(read_now);
    }
    // Cuts off the zero bytes that no read filled.
    text.resize(got);
    return text;
}

} // namespace

bool FileStamp::operator==(const FileStamp& other) const
{
    return error == other.error && device == other.device && inode == other.inode &&
           size == other.size && mode == other.mode && same_time(modified, other.modified) &&
           same_time(changed, other.changed);
}

FileStamp stamp_of(const std::string& file)
{
    struct stat status {
    };
    // stat follows links, so the stamp is that of the file at the link's end.
    if (stat(file.c_str(), &status) != 0)
        return FileStamp{.error = errno};
    return stamp_from(status);
}

bool is_settled(const FileStamp& stamp, const timespec& taken)
{
    // A failed stat has no times to judge, so the same error next time counts as unchanged.
    if (stamp.error != 0)
        return true;
    // Taken at 100.5 s, the limit is 98.5 s: a file last changed at 98.4 s is settled, one at 98.5
    // s is not. Both times must be older, since a program can set the modified time back.
    const timespec limit{taken.tv_sec - coarsest_tick_s, taken.tv_nsec};
    return older_than(stamp.modified, limit) && older_than(stamp.changed, limit);
}

std::string read_backplane_text(const std::string& file)
{
    // A device is refused before it is opened: opening a serial line alone can switch its
    // control lines.
    const FileStamp stamp = stamp_of(file);
    // A failed stat is passed over here, leaving it to open to give the reason.
    if (stamp.error == 0)
        check_usable(stamp.mode, stamp.size);
    const int descriptor = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        refuse_file(std::string("cannot be opened: ") + std::strerror(errno));
    // The temporary lives until text_of has returned or thrown, and then closes the descriptor.
    return text_of(OpenFile{descriptor});
}

} // namespace pacsdk
