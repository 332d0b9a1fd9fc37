// Output that a reader does not take never holds up the writer: the lines wait in order in a
// bounded backlog, those that find it full are dropped whole and counted on the descriptor for
// notes after the lines kept before them, and the end waits a bounded time for the rest. A
// write that fails for another reason than a reader that has gone is said, and counted.
#include "output_backlog.h"
#include "test_pipe.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <regex>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace
{

using wce::OutputBacklog;
using namespace std::chrono_literals;

std::string line(int number)
{
    return "channel " + std::to_string(number) + ", value: 1.500000\n";
}

// What stands between two lines kept, or after the last: nothing, or where lines come in more
// than one write, the starts of lines whose rest was dropped.
void expectNothingOrCutStarts(const std::string& between, bool cutStartsAllowed)
{
    for (size_t start = 0; start < between.size();) {
        const size_t next = std::min(between.find("channel", start + 1), between.size());
        const std::string piece = between.substr(start, next - start);
        int number = 0;
        std::sscanf(piece.c_str(), "channel %d", &number);
        EXPECT_TRUE(cutStartsAllowed && line(number).starts_with(piece))
            << "not a line: \"" << piece << "\"";
        start = next;
    }
}

// The lines as the reader took them, each whole, in the order they were written with gaps
// where lines were dropped; their number.
int wholeLinesInOrder(const std::string& text, bool cutStartsAllowed = false)
{
    const std::regex whole("channel (\\d+), value: 1\\.500000\n");
    int count = 0;
    int last = -1;
    size_t after = 0;
    for (std::sregex_iterator found(text.begin(), text.end(), whole), end; found != end; ++found) {
        const auto at = static_cast<size_t>(found->position());
        expectNothingOrCutStarts(text.substr(after, at - after), cutStartsAllowed);
        const int number = std::stoi((*found)[1]);
        EXPECT_GT(number, last) << "out of order";
        last = number;
        after = at + static_cast<size_t>(found->length());
        ++count;
    }
    expectNothingOrCutStarts(text.substr(after), cutStartsAllowed);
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

const wce::OutputNames names{"test", "standard output"};
constexpr int linesWritten = 1000;
constexpr size_t limit = 8192;

// A descriptor of its own that never blocks, on the same pipe; -1 for none.
int nonBlockingTwin(bool wanted, const Pipe& pipe)
{
    if (!wanted)
        return -1;
    const std::string path = "/proc/self/fd/" + std::to_string(pipe.writer());
    return open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
}

TEST(OutputBacklog, AStalledReaderLosesOnlyWhatOverflowsAndEveryLineIsCounted)
{
    struct Case {
        const char* what;
        bool readerResumes;
        bool atOnce;
        // Where each line is cut between two writes; 0 for a line in one write.
        size_t cut = 0;
    };
    for (const Case& c :
         {Case{"the reader never comes back", false, false},
          Case{"the reader comes back before the end", true, false},
          Case{"the reader never comes back, lines sent at once", false, true},
          Case{"the reader comes back before the end, lines sent at once", true, true},
          Case{"the reader never comes back, each line in two writes", false, false, 11},
          Case{"the reader comes back before the end, each line in two writes", true, false, 11},
          Case{"the reader never comes back, each line in two writes sent at once", false, true,
               11}}) {
        SCOPED_TRACE(c.what);
        Pipe output, notes;
        const int twin = nonBlockingTwin(c.atOnce, output);
        OutputBacklog backlog({output.writer(), notes.writer(), twin}, limit, names);
        for (int i = 0; i < linesWritten; ++i) {
            const std::string text = line(i);
            backlog.append(text.data(), c.cut);
            backlog.append(text.data() + c.cut, text.size() - c.cut);
            // With nothing before it, the first line is in the pipe before append returns.
            if (c.atOnce && c.cut == 0 && i == 0) {
                EXPECT_EQ(output.peek(), line(0));
            }
        }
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
        const int kept = wholeLinesInOrder(taken, c.cut > 0) - (c.readerResumes ? 1 : 0);
        EXPECT_GT(kept, 0);
        EXPECT_EQ(kept + droppedLines(notes.read()), linesWritten);
        EXPECT_FALSE(backlog.failedToWrite());
        if (twin >= 0)
            close(twin);
    }
}

// A file that takes only so many bytes, as a full file system does: the writes past them
// fail with EFBIG.
struct SmallFile {
    FILE* file = std::tmpfile();
    rlimit before{};
    explicit SmallFile(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &before);
        rlimit small = before;
        small.rlim_cur = std::min(bytes, before.rlim_cur);
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~SmallFile()
    {
        setrlimit(RLIMIT_FSIZE, &before);
        std::fclose(file);
    }
    int writer() const { return fileno(file); }
    std::string text() const
    {
        std::string text(1 << 16, '\0');
        text.resize(static_cast<size_t>(
            std::max(pread(writer(), text.data(), text.size(), 0), ssize_t{0})));
        return text;
    }
};

TEST(OutputBacklog, AWriteErrorIsSaidOnceAndEveryLineNotWrittenIsCounted)
{
    struct Case {
        const char* what;
        bool toFullDevice;
        // The first line's start fails before its end is taken.
        bool errorInALine;
        const char* error;
    };
    for (const Case& c :
         {Case{"a device that is always full", true, false, "No space left on device"},
          Case{"a device that is always full, the error within a line", true, true,
               "No space left on device"},
          Case{"a file that fills after 1000 bytes", false, false, "File too large"}}) {
        SCOPED_TRACE(c.what);
        SmallFile file(c.toFullDevice ? RLIM_INFINITY : 1000);
        const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
        Pipe notes(usualPipe);
        // Room for every line, so that none is dropped for want of it.
        OutputBacklog backlog({c.toFullDevice ? full : file.writer(), notes.writer()},
                              size_t{1} << 20, names);
        std::string said;
        const size_t firstPart = c.errorInALine ? 5 : 0;
        if (c.errorInALine) {
            backlog.append(line(0).data(), firstPart);
            said = notes.read();
        }
        backlog.append(line(0).data() + firstPart, line(0).size() - firstPart);
        for (int i = 1; i < linesWritten; ++i)
            backlog.append(line(i).data(), line(i).size());
        backlog.finish(5000ms);
        EXPECT_TRUE(backlog.failedToWrite());
        // What the file kept: whole lines, then at most the start of the next.
        std::string kept = c.toFullDevice ? std::string() : file.text();
        const std::string cut = kept.substr(kept.rfind('\n') + 1);
        kept.resize(kept.size() - cut.size());
        const int keptLines = wholeLinesInOrder(kept);
        EXPECT_TRUE(line(keptLines).starts_with(cut)) << cut;
        EXPECT_EQ(kept.size() + cut.size(), c.toFullDevice ? size_t{0} : size_t{1000});
        said += notes.read();
        const std::string error =
            std::string("test: cannot write standard output: ") + c.error + "\n";
        EXPECT_EQ(said.substr(0, error.size()), error);
        EXPECT_EQ(said.substr(error.size()),
                  "test: " + std::to_string(linesWritten - keptLines) +
                      " lines of standard output dropped: it could not be written\n");
        close(full);
    }
}

TEST(OutputBacklog, AReaderThatHasGoneLosesTheLinesWithoutANote)
{
    Pipe output, notes;
    output.closeReader();
    OutputBacklog backlog({output.writer(), notes.writer()}, limit, names);
    for (int i = 0; i < linesWritten; ++i)
        backlog.append(line(i).data(), line(i).size());
    backlog.finish(1000ms);
    EXPECT_EQ(notes.read(), "");
}

} // namespace
