// The backplane file's text, taken from the disk only as a whole regular file of a sane size,
// and the stamp that tells, without reading it, whether the file has changed since.
#pragma once

#include <cstddef>
#include <ctime>
#include <string>
#include <sys/types.h>

namespace pacsdk
{

// A backplane of eight slots takes a few kilobytes; anything near this is not one.
inline constexpr std::size_t max_backplane_bytes = std::size_t{1} << 20;

// What stat tells of a file. Equal stamps mean an unchanged file, as far as the clock of its
// filesystem can tell: see is_settled.
struct FileStamp {
    int error = 0; // errno of a failed stat, else 0
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    mode_t mode = 0;
    timespec modified{};
    timespec changed{};

    bool operator==(const FileStamp& other) const;
};

FileStamp stamp_of(const std::string& file);

// A file written within a clock tick of `taken` can be written again with the same size and
// time; only a stamp older than the coarsest tick of a common filesystem proves no change.
bool is_settled(const FileStamp& stamp, const timespec& taken);

// The whole text of a regular file of at most max_backplane_bytes: one open that never waits
// (a FIFO without a writer, a device), its size from fstat, and one read of that size, so that
// a file replaced by a rename is seen before or after, never half-way. Throws ConfigFault,
// with the reason, for anything else at the path.
std::string read_backplane_text(const std::string& file);

} // namespace pacsdk
