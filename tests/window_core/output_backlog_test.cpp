// Output that a reader does not take never holds up the writer: the lines wait in order in a
// bounded backlog, those that find it full are dropped whole and counted on the descriptor for
// notes after the lines kept before them, and the end waits a bounded time for the rest.
#include "output_backlog.h"

#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

using wce::OutputBacklog;
using namespace std::chrono_literals;

// A pipe as small as the kernel makes one, for the output or the notes.
struct Pipe {
    int ends[2] = {-1, -1};
    Pipe()
    {
        EXPECT_EQ(pipe2(ends, O_CLOEXEC), 0);
        fcntl(ends[1], F_SETPIPE_SZ, 4096);
    }
    ~Pipe()
    {
        closeReader();
        close(ends[1]);
    }
    int reader() const { return ends[0]; }
    int writer() const { return ends[1]; }
    void closeReader()
    {
        if (ends[0] >= 0)
            close(std::exchange(ends[0], -1));
    }
    // What the pipe holds, left in it: reading would make room for a writer that waits.
    std::string peek()
    {
        Pipe copy;
        fcntl(copy.writer(), F_SETPIPE_SZ, 1 << 16);
        const ssize_t copied = tee(ends[0], copy.writer(), 1 << 16, SPLICE_F_NONBLOCK);
        return copied > 0 ? copy.read() : std::string();
    }
    // What has come, once nothing more comes within the time given.
    std::string read(int quietMs = 200)
    {
        std::string text;
        char buffer[4096];
        pollfd readable{ends[0], POLLIN, 0};
        while (poll(&readable, 1, quietMs) == 1) {
            const ssize_t got = ::read(ends[0], buffer, sizeof(buffer));
            if (got <= 0)
                break;
            text.append(buffer, static_cast<size_t>(got));
        }
        return text;
    }
};

std::string line(int number)
{
    return "channel " + std::to_string(number) + ", value: 1.500000\n";
}

// The lines as the reader took them, each whole, in the order they were written with gaps
// where lines were dropped; their number.
int wholeLinesInOrder(const std::string& text)
{
    int count = 0;
    int last = -1;
    std::istringstream in(text);
    for (std::string taken; std::getline(in, taken); ++count) {
        int number = -1;
        EXPECT_EQ(std::sscanf(taken.c_str(), "channel %d,", &number), 1) << taken;
        EXPECT_EQ(taken + '\n', line(number));
        EXPECT_GT(number, last) << "out of order";
        last = number;
    }
    EXPECT_TRUE(text.empty() || text.back() == '\n') << "a line cut short";
    return count;
}

// How many lines the notes say were dropped, each note the same line.
int droppedLines(const std::string& notes)
{
    int dropped = 0;
    std::istringstream in(notes);
    for (std::string note; std::getline(in, note);) {
        int count = 0;
        char rest[80] = {};
        EXPECT_EQ(std::sscanf(note.c_str(), "test: %d %79[^\n]", &count, rest), 2) << note;
        EXPECT_STREQ(rest, count == 1
                               ? "line of standard output dropped: it was not read in time"
                               : "lines of standard output dropped: it was not read in time");
        dropped += count;
    }
    return dropped;
}

constexpr int linesWritten = 1000;
constexpr size_t limit = 8192;

TEST(OutputBacklog, AStalledReaderLosesOnlyWhatOverflowsAndEveryLineIsCounted)
{
    struct Case {
        const char* what;
        bool readerResumes;
    };
    for (const Case& c : {Case{"the reader never comes back", false},
                          Case{"the reader comes back before the end", true}}) {
        SCOPED_TRACE(c.what);
        Pipe output, notes;
        OutputBacklog backlog(output.writer(), notes.writer(), limit, "test");
        for (int i = 0; i < linesWritten; ++i)
            backlog.append(line(i).data(), line(i).size());
        std::string taken;
        // A line after the reader has come back and the backlog has room again.
        const std::string late = line(linesWritten);
        if (c.readerResumes) {
            taken = output.read();
            backlog.append(late.data(), late.size());
        }
        backlog.finish(c.readerResumes ? 5000ms : 100ms);
        // A reader that comes back after the end finds what the pipe holds.
        taken += c.readerResumes ? output.read() : output.peek();
        if (c.readerResumes) {
            EXPECT_TRUE(taken.ends_with(late));
        }
        const int kept = wholeLinesInOrder(taken) - (c.readerResumes ? 1 : 0);
        EXPECT_GT(kept, 0);
        EXPECT_EQ(kept + droppedLines(notes.read()), linesWritten);
    }
}

TEST(OutputBacklog, AReaderThatHasGoneLosesTheLinesWithoutANote)
{
    Pipe output, notes;
    output.closeReader();
    OutputBacklog backlog(output.writer(), notes.writer(), limit, "test");
    for (int i = 0; i < linesWritten; ++i)
        backlog.append(line(i).data(), line(i).size());
    backlog.finish(1000ms);
    EXPECT_EQ(notes.read(), "");
}

} // namespace
