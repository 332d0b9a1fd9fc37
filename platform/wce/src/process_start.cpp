// What the process needs before any code of the program or its libraries runs: standard
// descriptors that are really open, and a closed reader that cannot end it.
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace
{

bool isClosed(int descriptor)
{
    return fcntl(descriptor, F_GETFD) == -1 && errno == EBADF;
}

// A process started with one of them closed would give that number to the next file it
// opens, the X connection among them, and lines meant for standard output would be written
// into it. Taken in order, each closed one is the lowest free number, which open() gives.
void openNullOnClosedStandardDescriptors()
{
    for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
        if (!isClosed(descriptor))
            continue;
        // Without /dev/null nothing keeps the number free; running on would be worse than
        // not starting.
        if (open("/dev/null", O_RDWR) != descriptor)
            _exit(EXIT_FAILURE);
    }
}

// "Read AI All" writes to standard output; when its reader has gone, as after
// `morvane | head -0`, the lines are lost as they would be on any closed pipe, and the
// program goes on.
void ignoreClosedReaders()
{
    std::signal(SIGPIPE, SIG_IGN);
}

void startProcess(int, char**, char**)
{
    openNullOnClosedStandardDescriptors();
    ignoreClosedReaders();
}

} // namespace

// The executable's pre-initialisation functions run before the constructors of every library
// it loads, so no descriptor is opened before these are done.
__attribute__((section(".preinit_array"),
               used)) void (*const preinitProcessStart)(int, char**, char**) = &startProcess;
