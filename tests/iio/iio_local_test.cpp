// The IIO backend against libiio's local backend, reading the fake devices that the test
// writes into its private /sys/bus.
#include "backplane_file.h"
#include "fake_devices.h"
#include "iio_slots.h"
#include "readme_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <string_view>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

class LocalIio : public ::testing::Test
{
protected:
    void SetUp() override
    {
        remove_every_device();
        install_device(adc);
        install_device(faulty);
    }
    void TearDown() override
    {
        forget_contexts();
        remove_every_device();
    }
};

TEST_F(LocalIio, ChannelsReadAsTheKernelDefinesThem)
{
    const BackplaneFile file(iio_slot(0, "local:", "ads1115", 4));
    HANDLE port = uart_Open("");
    expect_adc_values(port, 0);
    const ReadAll two = read_all(port, 0, 2);
    ASSERT_TRUE(two.ok) << two.failure;
    EXPECT_EQ(two.count, 4);
    EXPECT_EQ(two.values, (std::vector<float>{adc_values[0], adc_values[1], -12345.0f}));
    uart_Close(port);
}

TEST_F(LocalIio, TheSlotsChannelIdsAndScalingApplyAfterTheKernels)
{
    const BackplaneFile file(
        iio_slot(1, "local:", "iio:device0", 3,
                 "channel_ids = [\"voltage3\", \"voltage0\", \"voltage1\"]\nscale = 0.001\n"
                 "offset = 1"));
    const std::array<float, 3> expected = {1.003f, 1.125f, 0.904f};
    HANDLE port = uart_Open("");
    for (int16_t channel = 0; channel < 3; ++channel)
        EXPECT_FLOAT_EQ(read_ai(port, 1, channel, 3).value, expected[channel]);
    const ReadAll all = read_all(port, 1, 3);
    ASSERT_TRUE(all.ok) << all.failure;
    for (std::size_t channel = 0; channel < 3; ++channel)
        EXPECT_FLOAT_EQ(all.values[channel], expected[channel]);
    uart_Close(port);
}

// The attribute files that reads of the kept context open, seen through inotify.
std::set<std::string> files_opened_by(const std::function<void()>& reads)
{
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    const std::string folder = std::filesystem::path(device_file(adc.id, "name")).parent_path();
    EXPECT_GE(inotify_add_watch(watch, folder.c_str(), IN_OPEN), 0);
    reads();
    std::set<std::string> opened;
    alignas(inotify_event) std::array<char, 4096> events{};
    for (ssize_t got; (got = read(watch, events.data(), events.size())) > 0;) {
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events.data() + at);
            if (event->len > 0 && std::string_view(event->name).starts_with("in_"))
                opened.insert(event->name);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    close(watch);
    return opened;
}

// Through sysfs each attribute is a file: a read opens those its value is made of, no others
// of the channel.
TEST_F(LocalIio, AReadOpensOnlyTheAttributesOfTheValue)
{
    const BackplaneFile file(iio_slot(0, "local:", "ads1115", 4));
    HANDLE port = uart_Open("");
    ASSERT_TRUE(read_ai(port, 0, 0, 4).ok);
    const std::set<std::string> opened = files_opened_by([&] {
        EXPECT_TRUE(read_ai(port, 0, 0, 4).ok);
        EXPECT_TRUE(read_ai(port, 0, 2, 4).ok);
    });
    EXPECT_EQ(opened, (std::set<std::string>{"in_voltage0_raw", "in_voltage0_offset",
                                             "in_voltage0_scale", "in_voltage2_input"}));
    uart_Close(port);
}

struct Failure {
    const char* what;
    std::string device;
    std::string extra;
    int16_t channel;
    std::string line;
};

const std::vector<Failure> failures = {
    {"no such device", "ads9999", "", 0,
     "(iio local: ads9999 voltage0): no device ads9999 in the context"},
    {"no such channel", "ads1115", "channel_ids = [\"voltage0\", \"voltage9\"]", 1,
     "(iio local: ads1115 voltage9): no input channel voltage9 on the device"},
    {"an output channel", "ads1115", "channel_ids = [\"voltage0\", \"voltage5\"]", 1,
     "(iio local: ads1115 voltage5): no input channel voltage5 on the device"},
    {"raw not a number", "mcp3208", "", 0,
     "(iio local: mcp3208 voltage0): attribute raw is not a number: \"abc\""},
    {"scale not a number", "mcp3208", "", 1,
     "(iio local: mcp3208 voltage1): attribute scale is not a number: \"0.5x\""},
    {"neither input nor raw", "mcp3208", "channel_ids = [\"voltage2\", \"voltage3\"]", 0,
     "(iio local: mcp3208 voltage2): the channel has neither an input nor a raw attribute"},
    {"beyond the float range", "mcp3208", "channel_ids = [\"voltage4\", \"voltage3\"]", 0,
     "(iio local: mcp3208 voltage4): the value " + std::to_string(1e39) +
         " is beyond the float range"},
    {"raw is nan", "mcp3208", "channel_ids = [\"voltage5\", \"voltage3\"]", 0,
     "(iio local: mcp3208 voltage5): attribute raw is not a number: \"nan\""},
    {"raw is inf", "mcp3208", "channel_ids = [\"voltage6\", \"voltage3\"]", 0,
     "(iio local: mcp3208 voltage6): attribute raw is not a number: \"inf\""},
    {"beyond a double", "mcp3208", "channel_ids = [\"voltage7\", \"voltage3\"]", 0,
     "(iio local: mcp3208 voltage7): the value inf is beyond the float range"},
    {"raw without its newline", "mcp3208", "channel_ids = [\"voltage8\", \"voltage3\"]", 0,
     "(iio local: mcp3208 voltage8): attribute raw is cut short, without its newline"},
    {"raw with a NUL byte", "mcp3208", "channel_ids = [\"voltage9\", \"voltage3\"]", 0,
     "(iio local: mcp3208 voltage9): attribute raw holds a NUL byte"},
};

TEST_F(LocalIio, EveryFailureStoresNothingAndWritesOneLine)
{
    for (const Failure& failure : failures) {
        const BackplaneFile file(iio_slot(2, "local:", failure.device, 2, failure.extra));
        HANDLE port = uart_Open("");
        const Read read = read_ai(port, 2, failure.channel, 2);
        EXPECT_FALSE(read.ok) << failure.what;
        EXPECT_EQ(read.value, -12345.0f) << failure.what;
        EXPECT_EQ(read.failure, "pacsdk: slot 2 " + failure.line + "\n") << failure.what;
        uart_Close(port);
    }
}

// The line names the channel the read stopped at, wherever that is among the module's.
TEST_F(LocalIio, ReadAllStopsAtTheFirstChannelThatFails)
{
    struct Stop {
        std::string channel_ids;
        std::string line;
    };
    const Stop stops[] = {
        {"", "(iio local: mcp3208 voltage0): attribute raw is not a number: \"abc\""},
        {"channel_ids = [\"voltage3\", \"voltage3\", \"voltage1\", \"voltage0\"]",
         "(iio local: mcp3208 voltage1): attribute scale is not a number: \"0.5x\""},
    };
    for (const Stop& stop : stops) {
        SCOPED_TRACE(stop.line);
        const BackplaneFile file(iio_slot(3, "local:", "mcp3208", 4, stop.channel_ids));
        HANDLE port = uart_Open("");
        const ReadAll all = read_all(port, 3, 4);
        EXPECT_FALSE(all.ok);
        EXPECT_EQ(all.count, -1);
        EXPECT_EQ(all.values, std::vector<float>(5, -12345.0f));
        EXPECT_EQ(all.failure, "pacsdk: slot 3 " + stop.line + "\n");
        uart_Close(port);
    }
}

// The context outlives the first read; the device it knew is then gone. The read fails on the
// kept context, tries a fresh one, finds no device there and says so; it reads again once the
// device is back.
TEST_F(LocalIio, ADeviceRemovedBetweenReadsFailsUntilItIsBack)
{
    const BackplaneFile file(iio_slot(0, "local:", "ads1115", 4));
    HANDLE port = uart_Open("");
    EXPECT_TRUE(read_ai(port, 0, 0, 4).ok);
    remove_device(adc.id);
    for (int read = 0; read < 2; ++read)
        EXPECT_EQ(read_ai(port, 0, 0, 4).failure,
                  "pacsdk: slot 0 (iio local: ads1115 voltage0): no device ads1115 in the "
                  "context\n");
    install_device(adc);
    const Read again = read_ai(port, 0, 0, 4);
    EXPECT_TRUE(again.ok) << again.failure;
    EXPECT_FLOAT_EQ(again.value, adc_values[0]);
    uart_Close(port);
}

// A context kept from an earlier command does not know a device that came since; the read
// that names it finds it in a fresh context at once, and the next command's port reads it too.
TEST_F(LocalIio, ADeviceThatCameAfterTheContextReadsAtOnce)
{
    const FakeDevice late = {"iio:device2", "ads1015", {{"in_voltage0_raw", "5"}}};
    const BackplaneFile file(iio_slot(0, "local:", "ads1115", 4) +
                             iio_slot(1, "local:", "ads1015", 1));
    HANDLE port = uart_Open("");
    ASSERT_TRUE(read_ai(port, 0, 0, 4).ok);
    uart_Close(port);
    install_device(late);
    for (int command = 0; command < 2; ++command) {
        port = uart_Open("");
        const Read read = read_ai(port, 1, 0, 1);
        EXPECT_TRUE(read.ok) << read.failure;
        EXPECT_EQ(read.value, 5.0f);
        uart_Close(port);
    }
}

struct ChangeBetweenCommands {
    const char* what;
    std::function<void()> made;
    float value; // what slot 0, channel 0 reads after the change
};

void renamed(const std::string& from, const std::string& to)
{
    std::filesystem::rename(device_file(from, ""), device_file(to, ""));
}

// What a kept context took for granted changes between two commands; the second command
// reads what the devices are now, never another device's or a stale attribute set's value.
const std::vector<ChangeBetweenCommands> changes_between_commands = {
    {"two devices trade their numbers",
     [] {
         renamed(adc.id, "iio:device9");
         renamed(second_adc.id, adc.id);
         renamed("iio:device9", second_adc.id);
     },
     adc_values[0]},
    {"a scale attribute comes",
     [] { std::ofstream(device_file(adc.id, "in_voltage3_scale")) << "777\n"; }, 3.0f * 777},
};

TEST_F(LocalIio, AKeptContextReadsTheDevicesAsTheyAreNow)
{
    install_device(second_adc);
    for (const ChangeBetweenCommands& change : changes_between_commands) {
        SCOPED_TRACE(change.what);
        const bool scale = std::string(change.what).find("scale") != std::string::npos;
        const BackplaneFile file(iio_slot(0, "local:", "ads1115", 4,
                                          scale ? "channel_ids = [\"voltage3\", \"voltage0\", "
                                                  "\"voltage1\", \"voltage2\"]"
                                                : ""));
        HANDLE port = uart_Open("");
        const Read before = read_ai(port, 0, 0, 4);
        EXPECT_TRUE(before.ok) << before.failure;
        uart_Close(port);
        change.made();
        port = uart_Open("");
        const Read after = read_ai(port, 0, 0, 4);
        EXPECT_TRUE(after.ok) << after.failure;
        EXPECT_FLOAT_EQ(after.value, change.value);
        uart_Close(port);
        forget_contexts();
        remove_every_device();
        install_device(adc);
        install_device(second_adc);
    }
}

bool real_root()
{
    std::FILE* map = std::fopen("/proc/self/uid_map", "r");
    unsigned inside = 1, outside = 1;
    const bool read = map != nullptr && std::fscanf(map, "%u %u", &inside, &outside) == 2;
    if (map != nullptr)
        std::fclose(map);
    return read && inside == 0 && outside == 0;
}

struct ProbeRun {
    int status = -1;
    std::string output;
};

// The probe started by the command before it, with its standard error.
ProbeRun probe(const std::string& before, const std::string& arguments)
{
    const std::string command =
        before + " " + TEST_EMULATOR + " '" + IIO_READ_PROBE + "' " + arguments + " 2>&1";
    ProbeRun run;
    std::FILE* output = popen(command.c_str(), "r");
    if (output == nullptr)
        return run;
    for (int next = std::fgetc(output); next != EOF; next = std::fgetc(output))
        run.output += static_cast<char>(next);
    const int status = pclose(output);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The probe as a user without root's rights over files: nobody when this is the real root,
// else the user that the user namespace maps to root, without its capabilities there.
ProbeRun probe_without_root(const std::string& arguments)
{
    const std::string user = real_root() ? "--reuid=65534 --regid=65534 --clear-groups"
                                         : "--bounding-set=-all --inh-caps=-all";
    return probe("setpriv " + user, arguments);
}

const std::string unreadable_line =
    "(iio local: ads1115 voltage0): attribute raw cannot be read: Permission denied";

TEST_F(LocalIio, AnAttributeAUserCannotReadFailsTheRead)
{
    const BackplaneFile file(iio_slot(0, "local:", "ads1115", 4));
    ASSERT_EQ(chmod(file.path().c_str(), 0644), 0);
    ASSERT_EQ(chmod(device_file(adc.id, "in_voltage0_raw").c_str(), 0), 0);
    const ProbeRun readable = probe_without_root("0 3 4");
    EXPECT_EQ(readable.status, 0) << readable.output;
    EXPECT_EQ(readable.output, "3.000000\n");
    const ProbeRun unreadable = probe_without_root("0 0 4");
    EXPECT_EQ(unreadable.status, 1) << unreadable.output;
    EXPECT_EQ(unreadable.output, "pacsdk: slot 0 " + unreadable_line + "\n");
}

// The local failure lines of a channel's read that the library's README shows are ones these
// tests read, the slot aside; those over the network name hosts and ports of their own.
TEST(LocalIioReadme, ShowsOnlyLocalLinesThatTheTestsRead)
{
    const std::regex slot("^pacsdk: slot [0-7] ");
    const std::regex channel_read(R"(\(iio local: [^ ]+ [^ ]+\): )");
    int local = 0;
    for (const std::string& line : readme_lines(PACSDK_README, "pacsdk: slot ")) {
        if (!std::regex_search(line, channel_read))
            continue;
        ++local;
        const std::string read = std::regex_replace(line, slot, "");
        EXPECT_TRUE(read == unreadable_line ||
                    std::any_of(failures.begin(), failures.end(),
                                [&](const Failure& failure) { return failure.line == read; }))
            << "no test reads: " << line;
    }
    EXPECT_GT(local, 0);
}

// libiio is loaded when the file names an IIO slot; where it cannot be, or lacks a function
// that the library calls, the file stands and each read of the slot fails with a line that
// says why, unlike a build without IIO, which refuses the file.
TEST_F(LocalIio, AReadWhoseLibraryCannotBeLoadedSaysSo)
{
    const BackplaneFile file(iio_slot(0, "local:", "ads1115", 4));
    const std::filesystem::path hidden = std::filesystem::path(file.path()).parent_path() /
                                         ("hidden-libiio-" + std::to_string(getpid()));
    const std::filesystem::path found = hidden / LIBIIO_SONAME;
    const struct {
        // What stands in its place: an empty file, or a library with one of its functions.
        const char* library;
        std::string why;
    } cases[] = {
        {"", found.string() + ": file too short"},
        {PARTIAL_LIBIIO, std::string(LIBIIO_SONAME) + ": it has no iio_context_destroy"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.why);
        std::filesystem::create_directories(hidden);
        if (*each.library == '\0')
            std::ofstream(found).flush();
        else
            std::filesystem::copy_file(each.library, found);
        const ProbeRun run = probe("env LD_LIBRARY_PATH=" + hidden.string(), "0 0 4");
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_EQ(run.output,
                  "pacsdk: slot 0 (iio local: ads1115): cannot load " + each.why + "\n");
        std::filesystem::remove_all(hidden);
    }
}

} // namespace
