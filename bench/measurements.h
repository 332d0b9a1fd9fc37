// The measurements of the bench command. Each gives the samples of its runs, morvane's and
// its yardstick's taken in turn, so that a machine's noise falls on both alike.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace bench
{

inline constexpr int runs = 21;

struct SideBySide {
    std::vector<double> ours;
    std::vector<double> bare;
};

double median(std::vector<double> samples);
// The value below which that share of the samples lies, such as 0.25 for the first quartile.
double quantile(std::vector<double> samples, double share);
// Microseconds per call, over calls made one after the other.
double perCallUs(int calls, const std::function<void()>& call);
// One round of calls on each side, measured per call. Whichever goes first in a round may pay
// for what the other left behind, so the two take turns at going first.
void inTurn(int round, SideBySide& figure, int calls, const std::function<void()>& ours,
            const std::function<void()>& bare);
// One row of the table: both medians, their ratio, the goal and the yardstick.
void printRatio(const char* figure, const char* unit, const SideBySide& sides, const char* against,
                const char* goal);
// The quartiles of both sides, on a line under their row.
void printSpread(const SideBySide& sides);
// The median and quartiles of the ratios of the rounds, each of two runs next to each other.
void printRoundRatios(const SideBySide& sides);
// Waits until a backplane file just written is old enough to be read once, as a controller's.
void letBackplaneFileSettle();

// Milliseconds from the start of the process to its first painted frame, on an X screen.
SideBySide startUpMs();
// Kilobytes of peak memory of the same work on both sides: the program as it ships and the
// bare dialog, each started, painted once and ended.
SideBySide peakMemoryKb();
// The same start-up for the controller: the armhf build under qemu-arm, on Qt's offscreen
// platform.
SideBySide armhfStartUpMs();

// Microseconds per uart_Open and uart_Close with a backplane file that does not change: a
// small one, and one that 100 KiB of comments make large.
struct OpeningCost {
    std::vector<double> smallFileUs;
    std::vector<double> largeFileUs;
    // Eight slots, right after the file was replaced, against toml++ parsing its text alone.
    SideBySide changedFileUs;
};
OpeningCost openCloseUs();

struct ClickCost {
    std::vector<double> clickUs;
    std::vector<double> libraryUs;
};
// Microseconds per "Read AI" click to the value shown, with the simulator, and of the
// library's open, read and close alone.
ClickCost readAiClickUs();

struct ModbusFigures {
    SideBySide readAi;
    SideBySide readAll;
    // Per request, both polling every 10 ms: 1, 8 and 32 channels.
    std::vector<SideBySide> pacedAgainstMbpoll;
    // pacsdk watch --interval 10 against mbpoll -l 10, 8 channels, both timed alike per request
    // from its send to its answer's last receive.
    SideBySide watchAgainstMbpoll;
    double requestsPerReadAi = 0;
    double requestsPerReadAll = 0;
    long libraryConnections = 0;
};
// Microseconds per read against a libmodbus-based server on loopback.
ModbusFigures modbusReadsUs();

struct RtuFigures {
    SideBySide fast;                // 115,200 baud, ms per read
    SideBySide slow;                // 9,600 baud
    std::vector<SideBySide> failed; // a silent device, timeouts of 100, 500 and 1,500 ms
    // At 115,200 baud, the read right after a failed one: timeouts of 100 and 500 ms.
    std::vector<SideBySide> afterFailure;
};
inline constexpr int failedRounds = 5;
// Reads over pseudo-terminals that take the wire time of their baud rate, 8N1.
RtuFigures rtuReadsMs();

struct IioFigures {
    SideBySide command;
    SideBySide againstContextPerRead;
    SideBySide againstIioAttr;
};
// Microseconds per Read AI against iiod on loopback, each command opening, reading and
// closing: against a bare read on a kept context and against a bare context made for each
// read; and one read in a fresh process against one iio_attr run.
IioFigures iioReadsUs();

} // namespace bench
