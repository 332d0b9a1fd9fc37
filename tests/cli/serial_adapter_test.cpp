// A serial adapter's latency_timer as the tool meets it on a real line: the test runs in a
// mount namespace of its own (tests/iio/in_private_sysfs.sh), where /sys/dev is a tmpfs that
// puts whatever a row asks in the place of the pseudo-terminal's timer. No such file holds a
// read up or fails it, and check says what the gap counts.
#include "backplane_file.h"
#include "peers/raw_rtu_device.h"
#include "tool_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace
{

// /sys is private to this test's namespace; a tmpfs on /sys/dev hides the system's there.
void hide_the_systems_devices()
{
    static const bool mounted = mount("fake-sys-dev", "/sys/dev", "tmpfs", 0, "mode=0755") == 0;
    if (!mounted)
        throw std::runtime_error("cannot put a tmpfs on /sys/dev: run this test through "
                                 "tests/iio/in_private_sysfs.sh, as ctest does");
}

std::filesystem::path timer_of(const std::string& device)
{
    struct stat line {
    };
    if (stat(device.c_str(), &line) != 0)
        throw std::runtime_error("no " + device);
    const std::filesystem::path folder = "/sys/dev/char/" + std::to_string(major(line.st_rdev)) +
                                         ":" + std::to_string(minor(line.st_rdev)) + "/device";
    std::filesystem::remove_all("/sys/dev/char");
    std::filesystem::create_directories(folder);
    return folder / "latency_timer";
}

struct TimerRow {
    const char* name;
    void (*make)(const std::filesystem::path& timer);
    const char* why;
};

const TimerRow timer_rows[] = {
    {"a directory", [](const auto& t) { std::filesystem::create_directory(t); },
     " is not a regular file"},
    {"a FIFO", [](const auto& t) { mkfifo(t.c_str(), 0600); }, " is not a regular file"},
    {"a link to /dev/zero", [](const auto& t) { std::filesystem::create_symlink("/dev/zero", t); },
     " is a symbolic link"},
    {"1000 ms", [](const auto& t) { std::ofstream(t) << "1000\n"; },
     " holds no latency from 0 to 255 ms"},
};

TEST(SerialAdapter, ATimerThatIsNoTimerNeitherHoldsUpNorFailsAReadAndCheckSaysSo)
{
    hide_the_systems_devices();
    for (const TimerRow& row : timer_rows) {
        SCOPED_TRACE(row.name);
        RawRtuDevice device(Misbehaviour::none);
        const std::filesystem::path timer = timer_of(device.path());
        row.make(timer);
        const BackplaneFile file("[slot.0]\ntransport = \"rtu\"\ndevice = \"" + device.path() +
                                 "\"\nunit = 1\nformat = \"uint16\"\nchannels = 8\n"
                                 "timeout_ms = 300\n");
        const ToolRun read = run_tool({"read", "0", "1"}, std::chrono::seconds(5));
        EXPECT_EQ(read.exit_code, 0) << read.err;
        EXPECT_EQ(read.out, "channel 1: 1001\n");
        EXPECT_EQ(read.err, "");
        const ToolRun check = run_tool({"check"});
        EXPECT_EQ(check.exit_code, 0) << check.out;
        EXPECT_NE(check.out.find(": warning: slot.0.device: the adapter's latency is unknown (" +
                                 timer.string() + row.why +
                                 "): the gap between frames counts none of it; set "
                                 "frame_gap_us if the adapter holds bytes back\n"),
                  std::string::npos)
            << check.out;
    }
}

} // namespace
