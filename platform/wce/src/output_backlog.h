// Output that never waits for its reader: bytes are kept in order in a bounded backlog and
// written to their descriptor by a thread of their own, so a reader that has stalled (a
// paused pager, a terminal stopped with Ctrl-S) holds up that thread and never the one that
// writes. A line that finds the backlog full is dropped to its end (whole, unless its start
// came in an earlier write), and a line on the descriptor for notes says how many were, in
// their place: after the lines kept before them. A reader that has gone takes nothing more,
// as on any closed pipe; any other write error is said at once, and every line that could
// not be written is counted at the end.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

namespace wce
{

// Where the bytes go. The descriptors stay as they are, blocking or not; they are only
// written to. atOnce, where there is one, is a descriptor of its own on the same pipe or
// terminal that never blocks: while nothing waits before them, bytes go through it at once
// from the thread that writes them, so a line written just before the process ends is not
// lost in the backlog.
struct OutputDescriptors {
    int output;
    int notes;
    int atOnce = -1;
};

// What the notes call the program and the stream: "morvane", "standard output".
struct OutputNames {
    std::string program;
    std::string stream;
};

class OutputBacklog
{
public:
    OutputBacklog(OutputDescriptors descriptors, size_t limitBytes, OutputNames names);
    ~OutputBacklog();
    OutputBacklog(const OutputBacklog&) = delete;
    OutputBacklog& operator=(const OutputBacklog&) = delete;

    // Takes the bytes, or drops them line by line while the backlog is full.
    void append(const char* data, size_t size);
    // Waits up to the time given for what was taken to be written. What is left then is
    // dropped and said on the descriptor for notes, if it takes a line at once; nothing is
    // taken afterwards.
    void finish(std::chrono::milliseconds wait);
    // Whether a write failed for another reason than a reader that has gone.
    bool failedToWrite() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace wce
