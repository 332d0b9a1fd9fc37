// A serial adapter that holds bytes back for its latency timer (an FTDI chip's, shown in sysfs
// under the line's device number) may deliver an answer that came again later than the gap
// between frames alone: the quiet wait before the next request takes the timer too, so the
// copy is not taken for the next answer. A pseudo-terminal has no timer of its own; the test
// gives it one in /sys/dev/char, a tmpfs of the private namespace that in_private_sysfs.sh
// makes.
#include "PACSDK.h"
#include "backplane_file.h"
#include "peers/raw_rtu_device.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>

namespace
{

using std::chrono::milliseconds;

const std::filesystem::path character_devices = "/sys/dev/char";

bool sysfs_is_private()
{
    struct statfs filesystem {
    };
    return statfs(character_devices.c_str(), &filesystem) == 0 && filesystem.f_type == TMPFS_MAGIC;
}

// The timer in milliseconds, as ftdi_sio shows it for the line's device.
void give_latency_timer(const std::string& line, int ms)
{
    struct stat device {
    };
    ASSERT_EQ(stat(line.c_str(), &device), 0) << line;
    const std::filesystem::path folder =
        character_devices /
        (std::to_string(major(device.st_rdev)) + ":" + std::to_string(minor(device.st_rdev))) /
        "device";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "latency_timer") << ms << "\n";
}

// One command as the program runs it: open, one read of one channel, close.
float read_channel(int16_t channel)
{
    float value = -1.0f;
    HANDLE port = uart_Open("");
    EXPECT_TRUE(pac_ReadAI(port, 0, channel, 8, &value)) << "channel " << channel;
    uart_Close(port);
    return value;
}

// At 115,200 baud the gap between frames is 1.75 ms; the copy comes 20 ms after the answer,
// well inside the gap that a timer of 100 ms makes and well outside the gap without it.
TEST(AdapterLatency, AnAnswerRepeatedWithinTheAdaptersLatencyIsNotTakenForTheNext)
{
    ASSERT_TRUE(sysfs_is_private())
        << character_devices << " is not a private tmpfs: run this test through "
        << "tests/iio/in_private_sysfs.sh, as ctest does";
    RawRtuDevice device(Misbehaviour::repeated_apart, milliseconds(20));
    give_latency_timer(device.path(), 100);
    const BackplaneFile file("[slot.0]\ntransport = \"rtu\"\ndevice = \"" + device.path() +
                             "\"\nbaud = 115200\nunit = 1\nformat = \"uint16\"\nchannels = 8\n"
                             "timeout_ms = 500\n");
    EXPECT_EQ(read_channel(0), static_cast<float>(register_value(1, 0)));
    EXPECT_EQ(read_channel(5), static_cast<float>(register_value(1, 5)));
    EXPECT_EQ(device.requests(), 2);
}

} // namespace
