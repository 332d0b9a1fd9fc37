#include "standard_output.h"

#include "output_backlog.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace wce
{

namespace
{

// About 280 clicks of "Read AI All" beyond what the pipe or terminal holds itself.
constexpr size_t backlogLimit = size_t{256} * 1024;
// A reader that is only slow gets this long at exit to take the rest.
constexpr std::chrono::milliseconds exitWait{2000};

// Made once and never destroyed: stdio may still flush into it from the exit handlers of
// others, after ours has run.
OutputBacklog* backlog = nullptr;

ssize_t takeWritten(void* cookie, const char* data, size_t size)
{
    static_cast<OutputBacklog*>(cookie)->append(data, size);
    return static_cast<ssize_t>(size);
}

void finishAtExit()
{
    finishStandardOutput();
}

} // namespace

void queueStandardOutput()
{
    if (backlog)
        return;
    std::fflush(stdout);
    backlog = new OutputBacklog(STDOUT_FILENO, STDERR_FILENO, backlogLimit,
                                program_invocation_short_name);
    FILE* queued = fopencookie(backlog, "w", {nullptr, takeWritten, nullptr, nullptr});
    if (!queued)
        return;
    // Buffered as the C library buffers descriptor 1 itself.
    std::setvbuf(queued, nullptr, isatty(STDOUT_FILENO) ? _IOLBF : _IOFBF, BUFSIZ);
    stdout = queued;
    std::atexit(finishAtExit);
}

void finishStandardOutput()
{
    if (!backlog)
        return;
    std::fflush(stdout);
    backlog->finish(exitWait);
}

} // namespace wce
