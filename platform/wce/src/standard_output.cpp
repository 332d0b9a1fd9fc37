#include "standard_output.h"

#include "output_backlog.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace wce
{

namespace
{

// About 280 clicks of "Read AI All" beyond what the pipe or terminal holds itself.
constexpr size_t outputLimit = size_t{256} * 1024;
// Some six hundred of the library's lines for failed reads.
constexpr size_t errorLimit = size_t{64} * 1024;
// A reader that is only slow gets this long at exit to take the rest of both streams.
constexpr std::chrono::milliseconds exitWait{2000};

// Made once and never destroyed: stdio may still flush into them from the exit handlers of
// others, after ours has run.
OutputBacklog* output = nullptr;
OutputBacklog* errors = nullptr;

ssize_t takeWritten(void* cookie, const char* data, size_t size)
{
    static_cast<OutputBacklog*>(cookie)->append(data, size);
    return static_cast<ssize_t>(size);
}

void finishAtExit()
{
    finishStandardOutput();
}

// A descriptor of our own that never blocks, on the pipe or terminal the stream writes to;
// -1 for anything else. The stream's own stays blocking, as the shell that shares it
// expects; a regular file is never reopened, which would write over it from its start.
int nonBlockingTwin(int descriptor)
{
    struct stat status {
    };
    if (fstat(descriptor, &status) != 0 || !(S_ISFIFO(status.st_mode) || isatty(descriptor)))
        return -1;
    const std::string path = "/proc/self/fd/" + std::to_string(descriptor);
    return open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

OutputBacklog* queue(FILE*& stream, int descriptor, size_t limit, const char* name, int buffering)
{
    std::fflush(stream);
    auto* backlog = new OutputBacklog({descriptor, STDERR_FILENO, nonBlockingTwin(descriptor)},
                                      limit, {program_invocation_short_name, name});
    FILE* queued = fopencookie(backlog, "w", {nullptr, takeWritten, nullptr, nullptr});
    if (!queued)
        return backlog;
    std::setvbuf(queued, nullptr, buffering, buffering == _IONBF ? 0 : BUFSIZ);
    stream = queued;
    return backlog;
}

} // namespace

void queueStandardOutput()
{
    if (output)
        return;
    // Buffered as the C library buffers each descriptor itself.
    output = queue(stdout, STDOUT_FILENO, outputLimit, "standard output",
                   isatty(STDOUT_FILENO) ? _IOLBF : _IOFBF);
    errors = queue(stderr, STDERR_FILENO, errorLimit, "standard error", _IONBF);
    std::atexit(finishAtExit);
}

bool finishStandardOutput()
{
    if (!output)
        return true;
    std::fflush(stdout);
    std::fflush(stderr);
    const auto deadline = std::chrono::steady_clock::now() + exitWait;
    output->finish(exitWait);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    errors->finish(std::max(left, std::chrono::milliseconds{0}));
    return !output->failedToWrite() && !errors->failedToWrite();
}

} // namespace wce
