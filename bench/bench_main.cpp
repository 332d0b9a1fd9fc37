// bench: the four figures of morvane's cost, each against its yardstick, as medians of
// alternating runs with their ratios. Figures only; nothing here passes or fails.
#include "measurements.h"

#include <afxwin.h>
#include <wce/startup.h>

#include <QByteArray>
#include <QtGlobal>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

namespace bench
{

double median(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    const size_t middle = samples.size() / 2;
    return samples.size() % 2 ? samples[middle] : (samples[middle - 1] + samples[middle]) / 2;
}

double perCallUs(int calls, const std::function<void()>& call)
{
    const auto started = std::chrono::steady_clock::now();
    for (int made = 0; made < calls; ++made)
        call();
    const std::chrono::duration<double, std::micro> took =
        std::chrono::steady_clock::now() - started;
    return took.count() / calls;
}

} // namespace bench

namespace
{

std::string cpuModel()
{
    std::ifstream cpuinfo("/proc/cpuinfo");
    for (std::string line; std::getline(cpuinfo, line);) {
        if (line.rfind("model name", 0) == 0)
            return line.substr(line.find(':') + 2);
    }
    return "unknown";
}

void printRatio(const char* figure, const char* unit, const bench::SideBySide& sides,
                const char* against, const char* goal)
{
    const double ours = bench::median(sides.ours);
    const double bare = bench::median(sides.bare);
    std::printf("%-34s %10.1f %10.1f %-8s %7.3f  %s (%s)\n", figure, ours, bare, unit, ours / bare,
                goal, against);
}

void startWindowCore(int& argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    WceStartup(&argc, argv);
    WCHAR commandLine[] = u"";
    AfxWinInit(GetModuleHandleW(nullptr), nullptr, commandLine, SW_SHOW);
}

} // namespace

int main(int, char** argv)
{
    std::printf("machine: %s, %u cores; medians of %d runs each, taken in turn\n",
                cpuModel().c_str(), std::thread::hardware_concurrency(), bench::runs);
    std::printf("%-34s %10s %10s %-8s %7s  %s\n", "figure", "morvane", "yardstick", "unit", "ratio",
                "goal");
    printRatio("start-up to first frame", "ms", bench::startUpMs(), "bare Qt dialog", "<= 1.10");
    printRatio("peak memory, painted once", "KiB", bench::peakMemoryKb(), "bare Qt dialog",
               "<= 1.10");
    const bench::OpeningCost opening = bench::openCloseUs();
    std::printf("%-34s %10.2f %10s %-8s %7s  %s\n", "uart_Open + uart_Close, same file",
                bench::median(opening.smallFileUs), "-", "us", "-", "< 2 us");
    std::printf("%-34s %10.2f %10s %-8s %7s  %s\n", "  the same, 100 KiB of comments",
                bench::median(opening.largeFileUs), "-", "us", "-", "< 2 us");
    const bench::ModbusFigures modbus = bench::modbusReadsUs();
    printRatio("Modbus Read AI", "us", modbus.readAi, "bare libmodbus, kept", "<= 1.05");
    printRatio("Modbus Read AI All", "us", modbus.readAll, "bare libmodbus, kept", "<= 1.05");
    printRatio("Modbus Read AI per request", "us", modbus.againstMbpollRequest,
               "mbpoll -l 10, per request", "<= 1.0");
    printRatio("Modbus Read AI vs mbpoll run", "us", modbus.againstMbpollRun, "mbpoll process",
               "-");
    std::printf("  mbpoll sleeps 20 ms after it connects (seen with strace), so one mbpoll run "
                "per read is no measure of its cost per request\n");
    std::printf("requests per read at the server: Read AI %.2f, Read AI All %.2f (goal 1); "
                "connections for all of the library's reads: %ld\n",
                modbus.requestsPerReadAi, modbus.requestsPerReadAll, modbus.libraryConnections);
    const bench::IioFigures iio = bench::iioReadsUs();
    printRatio("IIO Read AI, open-read-close", "us", iio.command, "bare libiio, kept", "<= 1.05");
    printRatio("IIO Read AI vs context per read", "us", iio.againstContextPerRead,
               "bare libiio, made", "-");
    printRatio("IIO Read AI vs iio_attr", "us", iio.againstIioAttr, "iio_attr process", "-");
    int displayArgc = 1;
    startWindowCore(displayArgc, argv);
    const bench::ClickCost click = bench::readAiClickUs();
    WceShutdown();
    const double clickUs = bench::median(click.clickUs);
    const double libraryUs = bench::median(click.libraryUs);
    std::printf("%-34s %10.1f %10s %-8s %7s  %s\n", "Read AI click to value, simulator", clickUs,
                "-", "us", "-", "< 50 us of our own code");
    std::printf("  of which the library's open, read and close: %.1f us; the dialog's share "
                "(framework, window core, Qt): %.1f us\n",
                libraryUs, clickUs - libraryUs);
    return 0;
}
