// Standard output taken into memory while a test runs a command that writes to it.
#pragma once

#include <string>

namespace reads
{

class StdoutCapture
{
public:
    StdoutCapture();
    ~StdoutCapture();
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;

    // What has reached the file so far, without flushing the C library's buffer: what a pipe
    // or a log would have seen.
    std::string written() const;

private:
    int m_saved;
    int m_capture;
};

} // namespace reads
