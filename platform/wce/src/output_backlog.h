// Output that never waits for its reader: bytes are kept in order in a bounded backlog and
// written to their descriptor by a thread of their own, so a reader that has stalled (a
// paused pager, a terminal stopped with Ctrl-S) holds up that thread and never the one that
// writes. A line that finds the backlog full is dropped to its end (whole, unless its start
// came in an earlier write), and a line on the descriptor for notes says how many were, in
// their place: after the lines kept before them.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

namespace wce
{

class OutputBacklog
{
public:
    // The descriptors stay as they are, blocking or not; they are only written to.
    OutputBacklog(int output, int notes, size_t limitBytes, std::string programName);
    ~OutputBacklog();
    OutputBacklog(const OutputBacklog&) = delete;
    OutputBacklog& operator=(const OutputBacklog&) = delete;

    // Takes the bytes, or drops them line by line while the backlog is full.
    void append(const char* data, size_t size);
    // Waits up to the time given for what was taken to be written. What is left then is
    // dropped and said on the descriptor for notes, if it takes a line at once; nothing is
    // taken afterwards.
    void finish(std::chrono::milliseconds wait);

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace wce
