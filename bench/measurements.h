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
// Microseconds per call, over calls made one after the other.
double perCallUs(int calls, const std::function<void()>& call);

// Milliseconds from the start of the process to its first painted frame, offscreen.
SideBySide startUpMs();
// Kilobytes of peak memory of the same work on both sides: the program as it ships and the
// bare dialog, each started, painted once and ended.
SideBySide peakMemoryKb();

// Microseconds per uart_Open and uart_Close with a backplane file that does not change: a
// small one, and one that 100 KiB of comments make large.
struct OpeningCost {
    std::vector<double> smallFileUs;
    std::vector<double> largeFileUs;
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
    SideBySide againstMbpollRequest;
    SideBySide againstMbpollRun;
    double requestsPerReadAi = 0;
    double requestsPerReadAll = 0;
    long libraryConnections = 0;
};
// Microseconds per read against a libmodbus-based server on loopback.
ModbusFigures modbusReadsUs();

struct IioFigures {
    SideBySide command;
    SideBySide againstContextPerRead;
    SideBySide againstIioAttr;
};
// Microseconds per Read AI against iiod on loopback, each command opening, reading and
// closing: against a bare read on a kept context, against a bare context made for each read,
// and against one iio_attr run.
IioFigures iioReadsUs();

} // namespace bench
