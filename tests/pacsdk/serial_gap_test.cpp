// The silence a serial request waits for after the last byte heard on the line, from the
// slot's settings as the backplane file gives them: 3.5 characters of the line's framing up to
// 19,200 baud, 1.75 ms above, a slot's longer frame_gap_us, and an adapter's latency on top.
#include "backplane/slot_settings.h"
#include "modbus/adapter_latency.h"
#include "modbus/frame_gap.h"
#include "modbus/modbus_address.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace
{

using std::chrono::microseconds;

struct GapRow {
    const char* keys;
    microseconds latency;
    microseconds gap;
};

// Characters of 10 bits (8N1, 7E1), 11 bits (8E1, 8N2) and 7 bits (5N1); each gap rounded up
// to the microsecond.
const GapRow gap_rows[] = {
    {"baud = 1200\n", microseconds(0), microseconds(29167)},
    {"baud = 1200\nparity = \"even\"\n", microseconds(0), microseconds(32084)},
    {"", microseconds(0), microseconds(3646)},
    {"parity = \"odd\"\n", microseconds(0), microseconds(4011)},
    {"stop_bits = 2\n", microseconds(0), microseconds(4011)},
    {"data_bits = 7\nparity = \"even\"\n", microseconds(0), microseconds(3646)},
    {"baud = 4800\ndata_bits = 5\n", microseconds(0), microseconds(5105)},
    {"baud = 19200\nparity = \"even\"\n", microseconds(0), microseconds(2006)},
    {"baud = 19201\n", microseconds(0), microseconds(1750)},
    {"baud = 38400\nstop_bits = 2\n", microseconds(0), microseconds(1750)},
    {"baud = 115200\n", microseconds(0), microseconds(1750)},
    {"baud = 921600\n", microseconds(0), microseconds(1750)},
    {"baud = 250000\n", microseconds(0), microseconds(1750)},
    // A slot may ask for a longer gap, never a shorter one.
    {"baud = 115200\nframe_gap_us = 10000\n", microseconds(0), microseconds(10000)},
    {"frame_gap_us = 100\n", microseconds(0), microseconds(3646)},
    // An adapter that says it holds bytes back adds that time to whichever gap holds.
    {"baud = 115200\n", microseconds(16000), microseconds(17750)},
    {"baud = 115200\nframe_gap_us = 5000\n", microseconds(2000), microseconds(7000)},
    {"baud = 1200\n", microseconds(1000), microseconds(30167)},
};

TEST(SerialGap, TheGapFollowsTheLinesBaudRateAndFraming)
{
    for (const GapRow& row : gap_rows) {
        SCOPED_TRACE(row.keys);
        const toml::table settings =
            toml::parse(std::string("transport = \"rtu\"\ndevice = \"/dev/ttyS0\"\nunit = 1\n"
                                    "format = \"int16\"\nchannels = 4\n") +
                        row.keys);
        pacsdk::TransportState shared;
        pacsdk::read_slot(3, settings, shared);
        const std::vector<pacsdk::LinkSettings>& links = shared.of<pacsdk::ModbusLinks>().links;
        ASSERT_EQ(links.size(), 1U);
        EXPECT_EQ(pacsdk::frame_gap(links[0], row.latency).count(), row.gap.count());
    }
}

// An FTDI adapter's latency timer, in milliseconds, under the line's device number in sysfs;
// a line without one, or with a timer that is not one, adds nothing.
TEST(SerialGap, AnAdaptersLatencyTimerIsReadFromSysfs)
{
    const char* folder = std::getenv("TMPDIR");
    const std::filesystem::path sysfs = std::filesystem::path(folder != nullptr ? folder : "/tmp") /
                                        ("pacsdk-sysfs-" + std::to_string(getpid()));
    const dev_t line = makedev(188, 0);
    const std::filesystem::path device = sysfs / "dev/char/188:0/device";
    std::filesystem::create_directories(device);
    struct Case {
        const char* text;
        microseconds latency;
    };
    const Case cases[] = {{"16\n", microseconds(16000)},   {"1\n", microseconds(1000)},
                          {"255\n", microseconds(255000)}, {"0\n", microseconds(0)},
                          {"256\n", microseconds(0)},      {"fast\n", microseconds(0)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::ofstream(device / "latency_timer") << c.text;
        EXPECT_EQ(pacsdk::adapter_latency(line, sysfs.string()).count(), c.latency.count());
    }
    EXPECT_EQ(pacsdk::adapter_latency(makedev(188, 1), sysfs.string()).count(), 0);
    std::filesystem::remove_all(sysfs);
}

} // namespace
