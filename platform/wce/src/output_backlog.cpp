#include "output_backlog.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <csignal>
#include <deque>
#include <mutex>
#include <poll.h>
#include <pthread.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace wce
{

namespace
{

// A run of bytes to write, and how many lines were dropped just before it.
struct Run {
    std::string text;
    size_t droppedBefore = 0;
};

size_t linesFrom(const std::string& text, size_t offset)
{
    const auto newlines =
        static_cast<size_t>(std::count(text.begin() + static_cast<long>(offset), text.end(), '\n'));
    const bool openLine = text.size() > offset && text.back() != '\n';
    return newlines + (openLine ? 1 : 0);
}

// The next piece of a run to write at once: whole lines up to PIPE_BUF bytes, which a pipe
// takes whole or not at all, so that a reader that stalls is never left with half a line.
size_t pieceAt(const std::string& text, size_t offset)
{
    const size_t room = std::min(text.size() - offset, size_t{PIPE_BUF});
    const size_t lastNewline = text.rfind('\n', offset + room - 1);
    if (lastNewline != std::string::npos && lastNewline >= offset)
        return lastNewline + 1 - offset;
    const size_t lineEnd = text.find('\n', offset);
    return (lineEnd == std::string::npos ? text.size() : lineEnd + 1) - offset;
}

// Writes all of the text, waiting as long as the reader takes; false once the descriptor
// takes no more (the reader has gone).
bool writeAll(int descriptor, const std::string& text)
{
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t done = write(descriptor, text.data() + written, text.size() - written);
        if (done > 0) {
            written += static_cast<size_t>(done);
            continue;
        }
        if (done == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK))
            return false;
        // A descriptor that someone else made non-blocking is waited for here instead.
        pollfd writable{descriptor, POLLOUT, 0};
        if (errno != EINTR)
            poll(&writable, 1, -1);
    }
    return true;
}

} // namespace

struct OutputBacklog::State {
    int output;
    int notes;
    size_t limit;
    std::string programName;

    std::mutex mutex;
    std::condition_variable runsWaiting;
    std::condition_variable drained;
    std::deque<Run> runs;
    size_t bytes = 0;
    // The run being written, how much of it has gone and whether its note has.
    Run current;
    size_t currentWritten = 0;
    bool currentNoted = false;
    bool writing = false;
    // The line being taken has begun and not yet ended; it is being dropped.
    bool lineOpen = false;
    bool droppingLine = false;
    size_t droppedLines = 0;
    bool readerGone = false;
    bool finished = false;

    void take(const char* piece, size_t size, bool endsLine);
    void writeRuns();
    bool writeCurrent(std::unique_lock<std::mutex>& lock);
    size_t linesLeft() const;
    std::string note(size_t dropped) const;
};

std::string OutputBacklog::State::note(size_t dropped) const
{
    return programName + ": " + std::to_string(dropped) + (dropped == 1 ? " line" : " lines") +
           " of standard output dropped: it was not read in time\n";
}

void OutputBacklog::State::take(const char* piece, size_t size, bool endsLine)
{
    const bool startsLine = !lineOpen;
    lineOpen = !endsLine;
    if (startsLine)
        droppingLine = false;
    if (droppingLine || bytes + size > limit) {
        droppingLine = true;
        if (endsLine)
            ++droppedLines;
        return;
    }
    if (droppedLines > 0 || runs.empty())
        runs.push_back({std::string(), std::exchange(droppedLines, size_t{0})});
    runs.back().text.append(piece, size);
    bytes += size;
}

// Writes the current run, its note first, with the lock released meanwhile.
bool OutputBacklog::State::writeCurrent(std::unique_lock<std::mutex>& lock)
{
    if (current.droppedBefore > 0) {
        const std::string text = note(current.droppedBefore);
        lock.unlock();
        writeAll(notes, text);
        lock.lock();
    }
    currentNoted = true;
    while (currentWritten < current.text.size()) {
        const size_t size = pieceAt(current.text, currentWritten);
        const std::string piece = current.text.substr(currentWritten, size);
        lock.unlock();
        const bool written = writeAll(output, piece);
        lock.lock();
        if (!written)
            return false;
        // What is left has been counted as dropped.
        if (finished)
            return true;
        currentWritten += size;
    }
    return true;
}

void OutputBacklog::State::writeRuns()
{
    std::unique_lock lock(mutex);
    while (true) {
        runsWaiting.wait(lock, [&] { return !runs.empty() || finished; });
        if (runs.empty())
            return;
        current = std::move(runs.front());
        runs.pop_front();
        bytes -= current.text.size();
        currentWritten = 0;
        currentNoted = false;
        writing = true;
        const bool written = writeCurrent(lock);
        writing = false;
        // Once the reader has gone, what it would have read is lost, as on any closed pipe.
        if (!written) {
            readerGone = true;
            runs.clear();
            bytes = 0;
        }
        drained.notify_all();
    }
}

// The lines not yet written: those of the run being written that have not gone, with its
// note if that has not gone either, and all of those waiting.
size_t OutputBacklog::State::linesLeft() const
{
    size_t lines = 0;
    if (writing)
        lines +=
            (currentNoted ? 0 : current.droppedBefore) + linesFrom(current.text, currentWritten);
    for (const Run& run : runs)
        lines += run.droppedBefore + linesFrom(run.text, 0);
    return lines;
}

OutputBacklog::OutputBacklog(int output, int notes, size_t limitBytes, std::string programName)
    : m_state(std::make_shared<State>())
{
    m_state->output = output;
    m_state->notes = notes;
    m_state->limit = limitBytes;
    m_state->programName = std::move(programName);
    // The writer takes no signal, so that each still goes where it went before, and a reader
    // that has gone makes its write fail rather than end the process.
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    std::thread([state = m_state] { state->writeRuns(); }).detach();
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

// The writer holds the state it shares; it ends once it has nothing left to write, and a
// writer still waiting for a stalled reader ends with the process.
OutputBacklog::~OutputBacklog()
{
    const std::lock_guard lock(m_state->mutex);
    m_state->finished = true;
    m_state->runsWaiting.notify_all();
}

void OutputBacklog::append(const char* data, size_t size)
{
    State& state = *m_state;
    const std::lock_guard lock(state.mutex);
    if (state.readerGone || state.finished)
        return;
    const char* const end = data + size;
    while (data < end) {
        const char* newline = std::find(data, end, '\n');
        const bool endsLine = newline != end;
        const char* next = endsLine ? newline + 1 : end;
        state.take(data, static_cast<size_t>(next - data), endsLine);
        data = next;
    }
    state.runsWaiting.notify_one();
}

void OutputBacklog::finish(std::chrono::milliseconds wait)
{
    State& state = *m_state;
    std::unique_lock lock(state.mutex);
    if (state.finished)
        return;
    // Lines dropped at the end are said after the lines kept before them.
    if (state.droppedLines > 0 && !state.readerGone) {
        state.runs.push_back({std::string(), std::exchange(state.droppedLines, size_t{0})});
        state.runsWaiting.notify_one();
    }
    state.drained.wait_for(lock, wait, [&] { return state.runs.empty() && !state.writing; });
    const size_t dropped = state.readerGone ? 0 : state.linesLeft();
    state.runs.clear();
    state.finished = true;
    state.runsWaiting.notify_all();
    lock.unlock();
    // The note must not hold up the end either: it is written only if it goes at once.
    pollfd writable{state.notes, POLLOUT, 0};
    if (dropped > 0 && poll(&writable, 1, 0) == 1 && (writable.revents & POLLOUT)) {
        const std::string text = state.note(dropped);
        [[maybe_unused]] const ssize_t ignored = write(state.notes, text.data(), text.size());
    }
}

} // namespace wce
