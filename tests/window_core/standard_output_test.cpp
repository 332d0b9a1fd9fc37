// The standard streams as a process has them: what it writes on either never holds it up,
// even when both are one pipe that nobody reads; a line written just before it ends without
// its exit handlers is not lost; and a write that fails for another reason than a reader
// that has gone is said and fails the run.
#include "standard_output.h"
#include "test_pipe.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <sys/wait.h>
#include <termios.h>
#include <thread>

namespace
{

using namespace std::chrono_literals;

// A process of its own with its standard output and standard error on the descriptors
// given and both queued, as the program has them; it ends with the status that the body
// returns, without its exit handlers.
pid_t startWriter(int output, int errors, const std::function<int()>& body)
{
    const pid_t child = fork();
    if (child == 0) {
        std::signal(SIGPIPE, SIG_IGN);
        dup2(output, STDOUT_FILENO);
        dup2(errors, STDERR_FILENO);
        wce::queueStandardOutput();
        _exit(body());
    }
    return child;
}

// The exit status once the process has ended, or -1 when it has not within the time given
// (then it is killed) or was ended by a signal. The time only bounds a wait that would
// otherwise never end; an emulated or sanitized run takes far less.
int exitStatus(pid_t child, std::chrono::seconds within = 30s)
{
    const auto deadline = std::chrono::steady_clock::now() + within;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(10ms);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

constexpr const char* readLine = "channel 3, value: 2.250000\n";
constexpr const char* failureLine = "pacsdk: slot 2: no module in this slot\n";

int writeBoth()
{
    for (int read = 0; read < 100; ++read) {
        for (int channel = 0; channel < 33; ++channel)
            std::fputs(readLine, stdout);
        // Two hundred lines are more than the pipe holds.
        for (int failure = 0; failure < 2; ++failure)
            std::fputs(failureLine, stderr);
    }
    return wce::finishStandardOutput() ? 0 : 1;
}

// What a pipe took is whole lines of either stream, and the notes of what it did not.
void expectWholeLines(const std::string& text)
{
    std::istringstream taken(text);
    int lines = 0;
    for (std::string line; std::getline(taken, line); ++lines) {
        const bool known = line + '\n' == readLine || line + '\n' == failureLine ||
                           line.find(" dropped: it was not read in time") != std::string::npos;
        EXPECT_TRUE(known) << line;
    }
    EXPECT_GT(lines, 0);
}

// A terminal whose output is stopped, as Ctrl-S stops it: a write waits until it starts.
struct StoppedTerminal {
    int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    int terminal = -1;
    StoppedTerminal()
    {
        EXPECT_EQ(grantpt(master) | unlockpt(master), 0);
        terminal = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
        EXPECT_EQ(tcflow(terminal, TCOOFF), 0);
    }
    ~StoppedTerminal()
    {
        close(terminal);
        close(master);
    }
};

TEST(StandardOutput, BothStreamsOnOneStalledReaderNeverHoldUpTheProcess)
{
    {
        SCOPED_TRACE("one pipe that nobody reads");
        Pipe shared;
        EXPECT_EQ(exitStatus(startWriter(shared.writer(), shared.writer(), writeBoth)), 0);
        expectWholeLines(shared.read());
    }
    {
        SCOPED_TRACE("one terminal stopped with Ctrl-S");
        StoppedTerminal shared;
        EXPECT_EQ(exitStatus(startWriter(shared.terminal, shared.terminal, writeBoth)), 0);
    }
}

TEST(StandardOutput, ALineWrittenJustBeforeTheEndIsNotLost)
{
    Pipe output, errors;
    const pid_t child = startWriter(output.writer(), errors.writer(), [] {
        std::fputs(failureLine, stderr);
        return 0;
    });
    EXPECT_EQ(exitStatus(child), 0);
    EXPECT_EQ(errors.read(), failureLine);
}

// A line on standard error, said before anything else, then a hundred on standard output:
// fewer than the pipe holds.
int writeSome()
{
    std::fputs(failureLine, stderr);
    for (int line = 0; line < 100; ++line)
        std::fputs(readLine, stdout);
    return wce::finishStandardOutput() ? 0 : 1;
}

TEST(StandardOutput, AFailedWriteIsSaidAndFailsTheRun)
{
    const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
    struct Case {
        const char* what;
        bool outputFull;
        bool errorsFull;
        bool readerGone;
        int status;
        const char* said;
    };
    const Case cases[] = {
        {"standard output on a full device", true, false, false, 1,
         "window_core_test: cannot write standard output: No space left on device\n"
         "window_core_test: 100 lines of standard output dropped: it could not be written\n"},
        {"standard error on a full device", false, true, false, 1, ""},
        {"standard output whose reader has gone", false, false, true, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pipe output, errors(usualPipe);
        if (c.readerGone)
            output.closeReader();
        const pid_t child = startWriter(c.outputFull ? full : output.writer(),
                                        c.errorsFull ? full : errors.writer(), writeSome);
        EXPECT_EQ(exitStatus(child), c.status);
        EXPECT_EQ(errors.read(), c.errorsFull ? "" : failureLine + std::string(c.said));
    }
    close(full);
}

} // namespace
