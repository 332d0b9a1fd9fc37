// Standard output or standard error taken into memory while a test runs what writes to it.
#pragma once

#include <cstdio>
#include <string>

namespace capture
{

class OutputCapture
{
public:
    // stdout or stderr.
    explicit OutputCapture(FILE* stream);
    ~OutputCapture();
    OutputCapture(const OutputCapture&) = delete;
    OutputCapture& operator=(const OutputCapture&) = delete;

    // What has reached the file so far, without flushing the C library's buffer: what a pipe
    // or a log would have seen.
    std::string written() const;

private:
    FILE* m_stream;
    int m_saved;
    int m_capture;
};

} // namespace capture
