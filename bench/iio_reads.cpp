// Reads of an IIO channel served by iiod on loopback: the library as the program calls it, the
// same libiio read made bare from this process on a kept context and on a context made for the
// read, and one read in a fresh process against one iio_attr run, process against process. The
// device is the tests' fake ADC, which iiod serves from a private /sys/bus.
#include "child_process.h"
#include "measurements.h"

#include "PACSDK.h"
#include "backplane_file.h"
#include "iiod_server.h"

#include <csignal>
#include <iio.h>
#include <stdexcept>
#include <string>

namespace bench
{

namespace
{

constexpr int readsPerRun = 200;
constexpr int iioAttrRunsPerRun = 5;
constexpr unsigned timeoutMs = 500;

// As each command of the program does: open, one read, close.
void programCommand()
{
    HANDLE port = uart_Open("");
    float value = 0;
    if (!pac_ReadAI(port, 0, 0, 4, &value))
        throw std::runtime_error("IIO Read AI failed");
    uart_Close(port);
}

int keepRaw(iio_channel*, const char*, const char*, size_t, void*)
{
    return 0;
}

void bareRead(iio_context* context)
{
    iio_device* device = iio_context_find_device(context, "ads1115");
    iio_channel* channel =
        device == nullptr ? nullptr : iio_device_find_channel(device, "voltage0", false);
    if (channel == nullptr || iio_channel_attr_read_all(channel, keepRaw, nullptr) < 0)
        throw std::runtime_error("bare libiio read failed");
}

// libiio 0.24 cuts the port off the URI it is given, in place: each context gets a copy.
iio_context* bareContext(std::string uri)
{
    iio_context* context = iio_create_context_from_uri(uri.data());
    if (context == nullptr || iio_context_set_timeout(context, timeoutMs) < 0)
        throw std::runtime_error("bare libiio context failed");
    return context;
}

// What a command would cost with a context of its own: make it, read, destroy it.
void bareCommand(const std::string& uri)
{
    iio_context* context = bareContext(uri);
    bareRead(context);
    iio_context_destroy(context);
}

// One process each, spawned alike without a shell, their output read by the bench.
void oneReadProcess()
{
    runChild({PACSDK_TOOL, "read", "0", "0"}, {});
}

void iioAttrRead(const std::string& uri)
{
    runChild({"iio_attr", "-u", uri, "-c", "ads1115", "voltage0", "raw"}, {});
}

IioFigures measured(const std::string& uri)
{
    const BackplaneFile file(
        "[slot.0]\ntransport = \"iio\"\ncontext = \"" + uri +
        "\"\ndevice = \"ads1115\"\nchannels = 4\ntimeout_ms = " + std::to_string(timeoutMs) + "\n");
    letBackplaneFileSettle();
    iio_context* context = bareContext(uri);
    IioFigures figures;
    for (int run = 0; run < runs; ++run) {
        inTurn(run, figures.command, readsPerRun, programCommand, [&] { bareRead(context); });
        inTurn(run, figures.againstContextPerRead, readsPerRun, programCommand,
               [&] { bareCommand(uri); });
        inTurn(run, figures.againstIioAttr, iioAttrRunsPerRun, oneReadProcess,
               [&] { iioAttrRead(uri); });
    }
    iio_context_destroy(context);
    return figures;
}

} // namespace

IioFigures iioReadsUs()
{
    // As in morvane, which ignores SIGPIPE from its start; the library then leaves the signal
    // mask alone.
    std::signal(SIGPIPE, SIG_IGN);
    IiodServer iiod({IN_PRIVATE_SYSFS, IIO_FAKE_TREE, "adc", "--"});
    // A failure ends the bench without unwinding, so iiod is stopped here first.
    try {
        return measured(iiod.uri());
    } catch (...) {
        iiod.stop();
        throw;
    }
}

} // namespace bench
