// bench: the four figures of morvane's cost, each against its yardstick, as medians of
// alternating runs with their ratios. Figures only; nothing here passes or fails.
#include "measurements.h"

#include <afxwin.h>
#include <wce/startup.h>

#include <QByteArray>
#include <QtGlobal>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <string>
#include <thread>

namespace
{

using bench::printRatio;
using bench::printSpread;

// Scans for the first line that starts with "model name" and returns what follows the colon and
// one space, so "model name : X" gives "X". Later cores' lines are never reached.
std::string cpuModel()
{
    std::ifstream cpuinfo("/proc/cpuinfo");
    for (std::string line; std::getline(cpuinfo, line);) {
        if (line.rfind("model name", 0) == 0)
            return line.substr(line.find(':') + 2);
    }
    // Reached when no line matches, and also when the file cannot be opened, since getline then
    // fails at once.
    return "unknown";
}

// Brings up the window core inside the bench's own process, which the click group needs because it
// drives the real dialog here rather than in a child.
void startWindowCore(int& argc, char** argv)
{
    // Qt reads this variable when its application object is made, so it has to be set before the
    // start-up calls below.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    WceStartup(&argc, argv);
    // An array rather than a pointer to the literal, because AfxWinInit takes a writable string.
    WCHAR commandLine[] = u"";
    AfxWinInit(GetModuleHandleW(nullptr), nullptr, commandLine, SW_SHOW);
}

void rtuFigures()
{
    const bench::RtuFigures rtu = bench::rtuReadsMs();
    printRatio("RTU Read AI, 115200 baud, wire time", "ms", rtu.fast,
               "bare libmodbus, 3.5-char gap", "<= 1.10");
    printRatio("RTU Read AI, 9600 baud, wire time", "ms", rtu.slow, "bare libmodbus, 3.5-char gap",
               "<= 1.05");
    // Labels are paired with results by index, so their order has to follow that of rtu.failed.
    // With more results than labels, at() throws and main reports it, instead of a read past the
    // end.
    const std::array names = {"RTU failed read, 100 ms timeout", "RTU failed read, 500 ms timeout",
                              "RTU failed read, 1500 ms timeout"};
    for (std::size_t timeout = 0; timeout < rtu.failed.size(); ++timeout)
        printRatio(names.at(timeout), "ms", rtu.failed[timeout], "bare libmodbus, same timeout",
                   "<= 1.05");
    // These rows carry no goal: the yardstick skips the wait for a late answer, so the two sides
    // do different work.
    const std::array afterNames = {"RTU read after a failed one, 100 ms",
                                   "RTU read after a failed one, 500 ms"};
    for (std::size_t timeout = 0; timeout < rtu.afterFailure.size(); ++timeout)
        printRatio(afterNames.at(timeout), "ms", rtu.afterFailure[timeout],
                   "bare libmodbus, which waits for no late answer", "-");
}

void startUpFigures()
{
    // Kept in a variable so that the ratio, the spread and the round ratios describe the same
    // samples; the memory row below comes from separate runs.
    const bench::SideBySide startUp = bench::startUpMs();
    printRatio("start-up to first frame (xcb)", "ms", startUp, "bare Qt dialog", "<= 1.03");
    printSpread(startUp);
    bench::printRoundRatios(startUp);
    printRatio("peak memory, painted once (xcb)", "KiB", bench::peakMemoryKb(), "bare Qt dialog",
               "<= 1.02");
}

// Both sides run under qemu-arm and are timed from the spawn, so the milliseconds include the
// emulator's own start; the ratio is the figure to compare.
void armhfStartUpFigures()
{
    const bench::SideBySide startUp = bench::armhfStartUpMs();
    printRatio("start-up, armhf qemu-arm, offscreen", "ms", startUp, "bare Qt dialog, the same",
               "<= 1.05");
    printSpread(startUp);
    bench::printRoundRatios(startUp);
}

void openingFigures()
{
    const bench::OpeningCost opening = bench::openCloseUs();
    // No yardstick exists for these two rows, so they are printed by hand with "-" in its place;
    // the column widths have to match the header that main prints.
    std::printf("%-34s %10.2f %10s %-8s %7s  %s\n", "uart_Open + uart_Close, same file",
                bench::median(opening.smallFileUs), "-", "us", "-", "< 2 us");
    std::printf("%-34s %10.2f %10s %-8s %7s  %s\n", "  the same, 100 KiB of comments",
                bench::median(opening.largeFileUs), "-", "us", "-", "< 2 us");
    printRatio("open after the file changed, 8 slots", "us", opening.changedFileUs,
               "toml++ parse of the text", "-");
}

void modbusFigures()
{
    const bench::ModbusFigures modbus = bench::modbusReadsUs();
    printRatio("Modbus Read AI", "us", modbus.readAi, "bare libmodbus, kept", "<= 1.05");
    printRatio("Modbus Read AI All", "us", modbus.readAll, "bare libmodbus, kept", "<= 1.05");
    const std::array names = {"Modbus TCP paced 10 ms, 1 channel",
                              "Modbus TCP paced 10 ms, 8 channels",
                              "Modbus TCP paced 10 ms, 32 channels"};
    for (std::size_t size = 0; size < modbus.pacedAgainstMbpoll.size(); ++size) {
        printRatio(names.at(size), "us", modbus.pacedAgainstMbpoll[size],
                   "mbpoll -l 10, per request", "<= 1.0");
        printSpread(modbus.pacedAgainstMbpoll[size]);
    }
    printRatio("pacsdk watch --interval 10, 8 ch", "us", modbus.watchAgainstMbpoll,
               "mbpoll -l 10, send to answer", "<= 1.0");
    printSpread(modbus.watchAgainstMbpoll);
    // A figure of 1.00 means that one request served one read; above that, reads were split or
    // repeated.
    std::printf("requests per read at the server: Read AI %.2f, Read AI All %.2f (goal 1); "
                "connections for all of the library's reads: %ld\n",
                modbus.requestsPerReadAi, modbus.requestsPerReadAll, modbus.libraryConnections);
}

void iioFigures()
{
    const bench::IioFigures iio = bench::iioReadsUs();
    printRatio("IIO Read AI, open-read-close", "us", iio.command, "bare libiio, kept", "<= 1.05");
    printSpread(iio.command);
    printRatio("IIO Read AI vs context per read", "us", iio.againstContextPerRead,
               "bare libiio, made", "-");
    printRatio("IIO one read in a fresh process", "us", iio.againstIioAttr, "one iio_attr run",
               "<= 1.0");
    printSpread(iio.againstIioAttr);
    bench::printRoundRatios(iio.againstIioAttr);
    // The command below writes its rows to the same standard output from another process. Without
    // the flush, rows still buffered here could appear after them.
    std::fflush(stdout);
    const std::string local = std::string(IN_PRIVATE_SYSFS " " IIO_FAKE_TREE " adc -- ") +
                              IIO_LOCAL_BENCH + " 2> /dev/null";
    // The command's error text is discarded, so its exit status alone tells of a failure. That
    // prints a line and lets later groups run, unlike an exception, which ends the bench.
    if (std::system(local.c_str()) != 0)
        std::printf("local IIO: the private namespace or its reads failed\n");
}

// Group::run takes no arguments, so main leaves argv here for clickFigures before it runs any
// group.
char** programArguments = nullptr;

void clickFigures()
{
    // A count of 1 keeps the group names after argv[0] from being taken as options of the window
    // core. It is passed by reference and stays alive past WceShutdown.
    int displayArgc = 1;
    startWindowCore(displayArgc, programArguments);
    const bench::ClickCost click = bench::readAiClickUs();
    WceShutdown();
    // The samples are already held in click, so the medians no longer need the window core. The
    // dialog's share is the difference of two medians: 40 us per click and 5 us in the library
    // would give 35 us.
    const double clickUs = bench::median(click.clickUs);
    const double libraryUs = bench::median(click.libraryUs);
    std::printf("%-34s %10.1f %10s %-8s %7s  %s\n", "Read AI click to value, simulator", clickUs,
                "-", "us", "-", "< 50 us of our own code");
    std::printf("  of which the library's open, read and close: %.1f us; the dialog's share "
                "(framework, window core, Qt): %.1f us\n",
                libraryUs, clickUs - libraryUs);
}

// One selectable part of the bench: its name is compared exactly with the arguments, and run
// reports failure by throwing.
struct Group {
    const char* name;
    void (*run)();
    // It needs the armhf build and qemu-arm (tools/bench qemu), which a plain run does not.
    bool onlyWhenNamed = false;
};

// The click runs last: it starts the window core in this process.
const Group groups[] = {
    {"startup", startUpFigures}, {"qemu", armhfStartUpFigures, true},
    {"opening", openingFigures}, {"modbus", modbusFigures},
    {"rtu", rtuFigures},         {"iio", iioFigures},
    {"click", clickFigures},
};

} // namespace

// With names of groups as arguments, only those run, and without, all but those run only when
// named; the machine is shared, and a group run alone can be repeated where its figures wandered.
int main(int argc, char** argv)
{
    programArguments = argv;
    // hardware_concurrency may give 0 where the number of cores is unknown.
    std::printf("machine: %s, %u cores, shared, so every figure is noisy; medians of %d "
                "rounds each, the two sides taking turns at going first\n",
                cpuModel().c_str(), std::thread::hardware_concurrency(), bench::runs);
    std::printf("%-34s %10s %10s %-8s %7s  %s\n", "figure", "morvane", "yardstick", "unit", "ratio",
                "goal");
    for (const Group& group : groups) {
        const bool named = std::any_of(argv + 1, argv + argc, [&](const char* name) {
            return std::string(name) == group.name;
        });
        // Without arguments argc is 1, so just the groups marked onlyWhenNamed are skipped. With
        // "rtu qemu" those two run, in the table's order: qemu first.
        if (!named && (argc > 1 || group.onlyWhenNamed))
            continue;
        try {
            group.run();
        } catch (const std::exception& failure) {
            // Puts the rows finished so far ahead of the error message when both streams go to the
            // same place. The groups after the failed one do not run.
            std::fflush(stdout);
            std::fprintf(stderr, "bench: %s: %s\n", group.name, failure.what());
            return 1;
        }
    }
    return 0;
}
