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
#include <sys/stat.h>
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

std::filesystem::path private_folder(const char* name)
{
    const char* folder = std::getenv("TMPDIR");
    return std::filesystem::path(folder != nullptr ? folder : "/tmp") /
           (std::string(name) + std::to_string(getpid()));
}

struct TimerRow {
    const char* name;
    // Puts the timer in place, or not.
    void (*make)(const std::filesystem::path& timer);
    // The latency in microseconds, or -1 when the timer cannot be read as one.
    long latency_us;
    // How the failure's text ends.
    const char* why = "";
};

void write_text(const std::filesystem::path& timer, const std::string& text)
{
    std::ofstream(timer) << text;
}

// A value is one short line; whatever else stands in the timer's place is no timer, and none
// of them holds the read up: a FIFO has no writer, a link to /dev/zero never ends.
const TimerRow timer_rows[] = {
    {"16 ms", [](const auto& t) { write_text(t, "16\n"); }, 16000},
    {"1 ms", [](const auto& t) { write_text(t, "1\n"); }, 1000},
    {"255 ms", [](const auto& t) { write_text(t, "255\n"); }, 255000},
    {"0 ms", [](const auto& t) { write_text(t, "0\n"); }, 0},
    {"no timer", [](const auto&) {}, 0},
    {"256", [](const auto& t) { write_text(t, "256\n"); }, -1,
     " holds no latency from 0 to 255 ms"},
    {"a word", [](const auto& t) { write_text(t, "fast\n"); }, -1,
     " holds no latency from 0 to 255 ms"},
    {"empty", [](const auto& t) { write_text(t, ""); }, -1, " holds no latency from 0 to 255 ms"},
    {"100,000 digits", [](const auto& t) { write_text(t, std::string(100000, '1')); }, -1,
     " holds no latency from 0 to 255 ms"},
    {"a directory", [](const auto& t) { std::filesystem::create_directory(t); }, -1,
     " is not a regular file"},
    {"a FIFO", [](const auto& t) { ASSERT_EQ(mkfifo(t.c_str(), 0600), 0); }, -1,
     " is not a regular file"},
    {"a link to /dev/zero", [](const auto& t) { std::filesystem::create_symlink("/dev/zero", t); },
     -1, " is a symbolic link"},
};

// An FTDI adapter's latency timer, in milliseconds, under the line's device number in sysfs.
TEST(SerialGap, AnAdaptersLatencyTimerIsReadFromSysfsWithoutBlocking)
{
    const std::filesystem::path sysfs = private_folder("pacsdk-sysfs-");
    const dev_t line = makedev(188, 0);
    const std::filesystem::path device = sysfs / "dev/char/188:0/device";
    const std::filesystem::path timer = device / "latency_timer";
    for (const TimerRow& row : timer_rows) {
        SCOPED_TRACE(row.name);
        std::filesystem::remove_all(sysfs);
        std::filesystem::create_directories(device);
        row.make(timer);
        const pacsdk::Result<microseconds> latency = pacsdk::adapter_latency(line, sysfs.string());
        if (row.latency_us >= 0) {
            ASSERT_TRUE(latency) << latency.error().text;
            EXPECT_EQ(latency->count(), row.latency_us);
        } else {
            ASSERT_FALSE(latency) << latency->count();
            EXPECT_EQ(latency.error().text, timer.string() + row.why);
        }
    }
    std::filesystem::remove_all(sysfs);
}

} // namespace
