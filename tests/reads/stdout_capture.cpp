/*
 * Points file descriptor 1 at an in-memory file for the life of the object and then puts the old
 * output back; the text can be read at any time between.
 */
#include "stdout_capture.h"

#include <cstdio>
#include <sys/mman.h>
#include <unistd.h>

namespace reads
{

StdoutCapture::StdoutCapture()
{
    // Text buffered earlier goes to the old output here; a later flush would put it into the
    // capture.
    std::fflush(stdout);
    m_saved = dup(STDOUT_FILENO);
    m_capture = memfd_create("stdout", MFD_CLOEXEC);
    dup2(m_capture, STDOUT_FILENO);
}

StdoutCapture::~StdoutCapture()
{
    std::fflush(stdout);
    dup2(m_saved, STDOUT_FILENO);
    close(m_saved);
    close(m_capture);
}

std::string StdoutCapture::written() const
{
    std::string text;
    char buffer[4096];
    off_t offset = 0;
    while (true) {
        // pread takes its own offset and leaves the file position alone, which descriptor 1
        // shares, so reading does not move the place of the next write.
        const ssize_t read = pread(m_capture, buffer, sizeof(buffer), offset);
        if (read <= 0)
            return text;
        text.append(buffer, static_cast<size_t>(read));
        offset += read;
    }
}

} // namespace reads
