/*
 * Points the stream's descriptor at an anonymous memory file and puts the old target back on
 * destruction, so writes that bypass the C library are caught too.
 */
#include "output_capture.h"

#include <sys/mman.h>
#include <unistd.h>

namespace capture
{

OutputCapture::OutputCapture(FILE* stream) : m_stream(stream)
{
    // Text buffered earlier belongs to the old target and must leave before the switch.
    std::fflush(m_stream);
    m_saved = dup(fileno(m_stream));
    m_capture = memfd_create("output", MFD_CLOEXEC);
    dup2(m_capture, fileno(m_stream));
}

OutputCapture::~OutputCapture()
{
    std::fflush(m_stream);
    dup2(m_saved, fileno(m_stream));
    close(m_saved);
    close(m_capture);
}

std::string OutputCapture::written() const
{
    std::string text;
    char buffer[4096];
    off_t offset = 0;
    while (true) {
        // Reading at an explicit offset leaves the file position, which the stream's descriptor
        // shares, where the next write needs it.
        const ssize_t read = pread(m_capture, buffer, sizeof(buffer), offset);
        if (read <= 0)
            return text;
        text.append(buffer, static_cast<size_t>(read));
        offset += read;
    }
}

} // namespace capture
