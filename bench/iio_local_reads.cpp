// Local IIO reads, run by the bench inside a private mount namespace with the tests' fake ADC
// in /sys/bus: the library as the program calls it (open, one read, close) against the bare
// reads of the attributes the same value is made of on a kept context, as bare libiio makes
// them, and again after the check of the device's folder that the library makes; and one read
// in a fresh process against one iio_attr run of the same attribute, each spawned directly.
// Prints its rows of the bench's table.
#include "child_process.h"
#include "measurements.h"

#include "PACSDK.h"
#include "backplane_file.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iio.h>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{

constexpr int readsPerRound = 2000;
constexpr int processesPerRound = 5;

void programCommand()
{
    HANDLE port = uart_Open("");
    float value = 0;
    if (!pac_ReadAI(port, 0, 0, 4, &value))
        throw std::runtime_error("local IIO Read AI failed");
    uart_Close(port);
}

double attribute(const iio_channel* channel, const char* name)
{
    char text[64];
    if (iio_channel_attr_read(channel, name, text, sizeof text) < 0)
        throw std::runtime_error("bare attribute read failed");
    return std::strtod(text, nullptr);
}

// The check the library makes before it reads through a kept local context, which bare libiio
// does not: the device's folder, through the link that names it, is the one seen when the
// context was made, with the same times.
struct FolderStamp {
    ino_t inode = 0;
    timespec modified{};
};

FolderStamp stampOf(const char* folder)
{
    struct stat status {
    };
    if (stat(folder, &status) != 0)
        throw std::runtime_error("no device folder");
    return FolderStamp{status.st_ino, status.st_mtim};
}

const char* const deviceFolder = "/sys/bus/iio/devices/iio:device0";

void checkFolder(const FolderStamp& made)
{
    const FolderStamp now = stampOf(deviceFolder);
    if (now.inode != made.inode || now.modified.tv_sec != made.modified.tv_sec ||
        now.modified.tv_nsec != made.modified.tv_nsec)
        throw std::runtime_error("the device changed");
}

// The value as the kernel's IIO ABI makes it of voltage0's attributes, read one by one.
void bareRead(iio_context* context)
{
    const iio_device* device = iio_context_find_device(context, "ads1115");
    const iio_channel* channel =
        device == nullptr ? nullptr : iio_device_find_channel(device, "voltage0", false);
    if (channel == nullptr)
        throw std::runtime_error("no fake ADC");
    [[maybe_unused]] const double value =
        (attribute(channel, "raw") + attribute(channel, "offset")) * attribute(channel, "scale");
}

// Both processes spawned alike, without a shell, their output read by the bench.
void run(const std::vector<std::string>& argv)
{
    bench::runChild(argv, {});
}

void measure()
{
    const BackplaneFile file("[slot.0]\ntransport = \"iio\"\ndevice = \"ads1115\"\nchannels = 4\n");
    bench::letBackplaneFileSettle();
    const FolderStamp made = stampOf(deviceFolder);
    iio_context* context = iio_create_local_context();
    if (context == nullptr)
        throw std::runtime_error("no local context");
    bench::SideBySide command, checked, process;
    programCommand();
    for (int round = 0; round < bench::runs; ++round) {
        bench::inTurn(round, command, readsPerRound, programCommand, [&] { bareRead(context); });
        bench::inTurn(round, checked, readsPerRound, programCommand, [&] {
            checkFolder(made);
            bareRead(context);
        });
    }
    for (int round = 0; round < bench::runs; ++round)
        bench::inTurn(
            round, process, processesPerRound,
            [] {
                run({PACSDK_TOOL, "read", "0", "0"});
            },
            [] {
                run({"iio_attr", "-c", "ads1115", "voltage0", "raw"});
            });
    iio_context_destroy(context);
    bench::printRatio("IIO local Read AI, open-read-close", "us", command,
                      "bare attribute reads, kept context", "<= 1.05");
    bench::printSpread(command);
    bench::printRatio("  the same, yardstick after a stat", "us", checked,
                      "the same after a stat of the device's folder", "-");
    bench::printSpread(checked);
    bench::printRatio("IIO local, one read, fresh process", "us", process, "one iio_attr run",
                      "<= 1.0");
    bench::printSpread(process);
    bench::printRoundRatios(process);
}

} // namespace

int main()
{
    // As in morvane, which ignores SIGPIPE from its start.
    std::signal(SIGPIPE, SIG_IGN);
    try {
        measure();
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "bench_iio_local: %s\n", failure.what());
        return 1;
    }
    return 0;
}
