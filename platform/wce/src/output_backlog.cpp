#include "output_backlog.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <deque>
#include <mutex>
#include <poll.h>
#include <pthread.h>
#include <string_view>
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

size_t newlinesFrom(const std::string& text, size_t offset)
{
    return static_cast<size_t>(
        std::count(text.begin() + static_cast<long>(offset), text.end(), '\n'));
}

// The next piece of a run to write at once: whole lines up to PIPE_BUF bytes, which a pipe
// takes whole or not at all, so that a reader that stalls is never left with half a line.
size_t pieceAt(std::string_view text, size_t offset)
{
    const size_t room = std::min(text.size() - offset, size_t{PIPE_BUF});
    const size_t lastNewline = text.rfind('\n', offset + room - 1);
    if (lastNewline != std::string_view::npos && lastNewline >= offset)
        return lastNewline + 1 - offset;
    const size_t lineEnd = text.find('\n', offset);
    return (lineEnd == std::string_view::npos ? text.size() : lineEnd + 1) - offset;
}

// How far a write went, and the error that stopped it (0 when none did).
struct Written {
    size_t bytes = 0;
    int error = 0;
};

// Writes all of the text, waiting as long as the reader takes.
Written writeAll(int descriptor, const std::string& text)
{
    Written written;
    while (written.bytes < text.size()) {
        const ssize_t done =
            write(descriptor, text.data() + written.bytes, text.size() - written.bytes);
        if (done > 0) {
            written.bytes += static_cast<size_t>(done);
            continue;
        }
        if (done == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) {
            written.error = done == 0 ? EIO : errno;
            return written;
        }
        // A descriptor that someone else made non-blocking is waited for here instead.
        pollfd writable{descriptor, POLLOUT, 0};
        if (errno != EINTR)
            poll(&writable, 1, -1);
    }
    return written;
}

// A reader that went away; a write error of any other kind is a fault to be said.
bool readerHasGone(int error)
{
    return error == EPIPE || error == ECONNRESET;
}

// Whether a short line goes at once: the descriptor has room and its reader is there.
bool takesALineAtOnce(int descriptor)
{
    pollfd writable{descriptor, POLLOUT, 0};
    return poll(&writable, 1, 0) == 1 && writable.revents == POLLOUT;
}

// What a descriptor that never blocks takes of the bytes; an error leaves them all for the
// writer, which says it.
size_t writeAtOnce(int descriptor, const char* data, size_t size)
{
    if (!takesALineAtOnce(descriptor))
        return 0;
    const ssize_t done = write(descriptor, data, size);
    return done > 0 ? static_cast<size_t>(done) : 0;
}

} // namespace

struct OutputBacklog::State {
    OutputDescriptors descriptors;
    size_t limit;
    OutputNames names;

    mutable std::mutex mutex;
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
    // The error of the write that failed, after which every line is dropped.
    int writeError = 0;
    bool finished = false;

    size_t sendAtOnce(std::string_view text);
    void take(const char* piece, size_t size, bool endsLine);
    void writeRuns();
    int writeCurrent(std::unique_lock<std::mutex>& lock);
    void stopWriting(std::unique_lock<std::mutex>& lock, int error);
    void say(std::unique_lock<std::mutex>& lock, const std::string& text) const;
    size_t linesLeft() const;
    bool lastTakenOpen() const;
    bool openLineLost() const;
    std::string note(size_t dropped) const;
};

std::string OutputBacklog::State::note(size_t dropped) const
{
    return names.program + ": " + std::to_string(dropped) + (dropped == 1 ? " line" : " lines") +
           " of " + names.stream + " dropped: " +
           (writeError != 0 ? "it could not be written\n" : "it was not read in time\n");
}

// Whole lines, while nothing waits before them and no line is being dropped or waits to be
// said; a pipe takes each piece whole or not at all.
size_t OutputBacklog::State::sendAtOnce(std::string_view text)
{
    if (descriptors.atOnce < 0 || writing || !runs.empty() || droppedLines > 0 || writeError != 0 ||
        (lineOpen && droppingLine))
        return 0;
    size_t sent = 0;
    while (sent < text.size()) {
        const size_t size = pieceAt(text, sent);
        const size_t done = writeAtOnce(descriptors.atOnce, text.data() + sent, size);
        sent += done;
        if (done < size)
            break;
    }
    if (sent > 0)
        lineOpen = text[sent - 1] != '\n';
    return sent;
}

void OutputBacklog::State::take(const char* piece, size_t size, bool endsLine)
{
    const bool startsLine = !lineOpen;
    lineOpen = !endsLine;
    if (startsLine)
        droppingLine = false;
    if (droppingLine || writeError != 0 || bytes + size > limit) {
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

// Writes the text on the descriptor for notes, with the lock released meanwhile.
void OutputBacklog::State::say(std::unique_lock<std::mutex>& lock, const std::string& text) const
{
    lock.unlock();
    writeAll(descriptors.notes, text);
    lock.lock();
}

// Writes the current run, its note first; the error that stopped it, or 0.
int OutputBacklog::State::writeCurrent(std::unique_lock<std::mutex>& lock)
{
    if (current.droppedBefore > 0)
        say(lock, note(current.droppedBefore));
    currentNoted = true;
    while (currentWritten < current.text.size()) {
        const size_t size = pieceAt(current.text, currentWritten);
        const std::string piece = current.text.substr(currentWritten, size);
        lock.unlock();
        const Written written = writeAll(descriptors.output, piece);
        lock.lock();
        // What is left has been counted as dropped.
        if (finished)
            return 0;
        currentWritten += written.bytes;
        if (written.error != 0)
            return written.error;
    }
    return 0;
}

// Once the reader has gone, what it would have read is lost, as on any closed pipe. Any
// other error is said, and what was not written is counted with what comes after it; a line
// still open is counted by its end.
void OutputBacklog::State::stopWriting(std::unique_lock<std::mutex>& lock, int error)
{
    readerGone = readerHasGone(error);
    if (!readerGone) {
        droppedLines += linesLeft();
        writeError = error;
    }
    currentWritten = current.text.size();
    runs.clear();
    bytes = 0;
    if (!readerGone)
        say(lock,
            names.program + ": cannot write " + names.stream + ": " + std::strerror(error) + "\n");
}

// Whether the last bytes taken that are still to be written end in the middle of a line.
bool OutputBacklog::State::lastTakenOpen() const
{
    const std::string* last =
        writing && currentWritten < current.text.size() ? &current.text : nullptr;
    for (const Run& run : runs) {
        if (!run.text.empty())
            last = &run.text;
    }
    return last != nullptr && last->back() != '\n';
}

// The line still open at the end is lost when it was being dropped, since its end that would
// count it never comes, or when its start waits; one whose start has all gone is as whole as
// it will be.
bool OutputBacklog::State::openLineLost() const
{
    return lineOpen && (droppingLine || lastTakenOpen());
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
        const int error = writeCurrent(lock);
        if (error != 0)
            stopWriting(lock, error);
        writing = false;
        drained.notify_all();
    }
}

// The lines not yet written: those of the run being written that have not gone, with its
// note if that has not gone either, and all of those waiting. A line is counted by its
// newline, which may wait in a later run than its start.
size_t OutputBacklog::State::linesLeft() const
{
    size_t lines = 0;
    if (writing)
        lines +=
            (currentNoted ? 0 : current.droppedBefore) + newlinesFrom(current.text, currentWritten);
    for (const Run& run : runs)
        lines += run.droppedBefore + newlinesFrom(run.text, 0);
    return lines;
}

OutputBacklog::OutputBacklog(OutputDescriptors descriptors, size_t limitBytes, OutputNames names)
    : m_state(std::make_shared<State>())
{
    m_state->descriptors = descriptors;
    m_state->limit = limitBytes;
    m_state->names = std::move(names);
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
    const size_t sent = state.sendAtOnce({data, size});
    const char* const end = data + size;
    data += sent;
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
    if (state.droppedLines > 0 && !state.readerGone && state.writeError == 0) {
        state.runs.push_back({std::string(), std::exchange(state.droppedLines, size_t{0})});
        state.runsWaiting.notify_one();
    }
    state.drained.wait_for(lock, wait, [&] { return state.runs.empty() && !state.writing; });
    const size_t dropped =
        state.readerGone ? 0
                         : state.linesLeft() + state.droppedLines + (state.openLineLost() ? 1 : 0);
    state.runs.clear();
    state.finished = true;
    state.runsWaiting.notify_all();
    const std::string text = state.note(dropped);
    lock.unlock();
    // The note must not hold up the end either: it is written only if it goes at once.
    if (dropped > 0 && takesALineAtOnce(state.descriptors.notes)) {
        [[maybe_unused]] const ssize_t ignored =
            write(state.descriptors.notes, text.data(), text.size());
    }
}

bool OutputBacklog::failedToWrite() const
{
    const std::lock_guard lock(m_state->mutex);
    return m_state->writeError != 0;
}

} // namespace wce
