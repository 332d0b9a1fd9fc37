// The tool on the fake IIO devices of a private /sys/bus, read locally and through iiod: what
// each value was made of with --raw, the library's line for a channel that fails, and the
// listing of the devices with their ready slot tables.
#include "backplane_file.h"
#include "fake_devices.h"
#include "holding_proxy.h"
#include "iio_slots.h"
#include "iiod_server.h"
#include "output_text.h"
#include "silent_listener.h"
#include "tool_run.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <set>
#include <sstream>

namespace
{

// The fake devices, and iiod serving them, for each suite of tests.
class OnFakeDevices : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        require_fake_sysfs();
        remove_every_device();
        install_device(adc);
        install_device(faulty);
        iiod = std::make_unique<IiodServer>();
    }
    static void TearDownTestSuite()
    {
        iiod.reset();
        remove_every_device();
    }

    static std::unique_ptr<IiodServer> iiod;
};

std::unique_ptr<IiodServer> OnFakeDevices::iiod;

class ToolOnIio : public OnFakeDevices, public ::testing::WithParamInterface<std::string>
{
protected:
    std::string context() const { return GetParam() == "local" ? "local:" : iiod->uri(); }
};

struct Output {
    std::vector<std::string> arguments;
    std::string out;
};

// The kernel's attributes, then the slot's own scale and offset, so that the line adds up.
const std::vector<Output> iio_outputs = {
    {{"read", "0", "--raw"},
     "channel 0: 125 (raw 1000, offset 0, scale 0.125; slot scale 1, offset 0)\n"
     "channel 1: -96 (raw -200, offset 8, scale 0.5; slot scale 1, offset 0)\n"
     "channel 2: 42.5 (input 42.5; slot scale 1, offset 0)\n"
     "channel 3: 3 (raw 3, offset 0, scale 1; slot scale 1, offset 0)\n"},
    {{"read", "0", "1", "--raw", "--format", "csv"},
     "controller,slot,channel,name,unit,value,input,raw,offset,scale,slot_scale,slot_offset,"
     "status\n"
     "HOST,0,1,1,,-96,,-200,8,0.5,1,0,\n"},
    {{"read", "0", "2", "--raw", "--format", "json"},
     "{\"controller\":\"HOST\",\"slot\":0,\"simulated\":false,\"channels\":[{\"channel\":2,"
     "\"name\":\"2\",\"unit\":\"\",\"value\":42.5,\"input\":42.5,\"slot_scale\":1,"
     "\"slot_offset\":0}]}\n"},
    {{"read", "1", "0"}, "channel 0: 0.003\n"},
    {{"read", "2", "0", "--raw"},
     "channel 0: 2.003 (raw 3, offset 0, scale 1; slot scale 0.001, offset 2)\n"},
    {{"read", "2", "0", "--raw", "--format", "csv"},
     "controller,slot,channel,name,unit,value,input,raw,offset,scale,slot_scale,slot_offset,"
     "status\n"
     "HOST,2,0,0,,2.003,,3,0,1,0.001,2,\n"},
};

TEST_P(ToolOnIio, ReadShowsTheAttributesBehindEachValue)
{
    const BackplaneFile file(
        iio_slot(0, context(), "ads1115", 4) +
        iio_slot(1, context(), "iio:device0", 1, "channel_ids = [\"voltage3\"]\nscale = 0.001") +
        iio_slot(2, context(), "iio:device0", 1,
                 "channel_ids = [\"voltage3\"]\nscale = 0.001\noffset = 2"));
    for (const Output& output : iio_outputs) {
        const ToolRun run = run_tool(output.arguments);
        EXPECT_EQ(run.exit_code, 0) << run.err;
        EXPECT_EQ(with_word(run.out, host_name(), "HOST"), output.out);
    }
}

TEST_P(ToolOnIio, AChannelThatFailsIsExitCodeOneWithTheLibrarysLine)
{
    const BackplaneFile file(iio_slot(2, context(), "mcp3208", 1));
    const ToolRun run = run_tool({"read", "2", "--raw"});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("pacsdk: slot 2 (iio " + context() +
                           " mcp3208 voltage0): attribute raw is not a number: \"abc\"\n"),
              std::string::npos)
        << run.err;
}

// A slot's keys on the command line, the list of channel ids among them, read as the file's.
TEST_P(ToolOnIio, ReadTakesASlotsKeysInPlaceOfTheFiles)
{
    const BackplaneFile none("");
    const ToolRun run = run_tool({"read", "3", "--raw", "--timeout", "2000", "--key",
                                  "transport=iio", "context=" + context(), "device=ads1115",
                                  "channels=2", "channel_ids=voltage1,voltage2", "scale=2"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, "channel 0: -192 (raw -200, offset 8, scale 0.5; slot scale 2, offset 0)\n"
                       "channel 1: 85 (input 42.5; slot scale 2, offset 0)\n");
    EXPECT_EQ(run.err, "# slot 3 as the command line gives it, for the backplane file:\n"
                       "[slot.3]\ntransport = \"iio\"\ncontext = \"" +
                           context() +
                           "\"\ndevice = \"ads1115\"\nchannels = 2\n"
                           "channel_ids = [\"voltage1\", \"voltage2\"]\nscale = 2\n");
}

// Every input channel in the order of its number, each with what its value is made of; a
// device's table holds those that give a value, and the check takes the listing, tables and
// all, as a backplane file.
TEST_P(ToolOnIio, IioListsTheInputChannelsAndATableTheCheckTakes)
{
    const ToolRun run = run_tool({"iio", context()});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    const std::string listing =
        "# iio:device0 ads1115\n"
        "#   voltage0: 125 (raw 1000, offset 0, scale 0.125)\n"
        "#   voltage1: -96 (raw -200, offset 8, scale 0.5)\n"
        "#   voltage2: 42.5 (input 42.5)\n"
        "#   voltage3: 3 (raw 3, offset 0, scale 1)\n"
        "[slot.0]\n"
        "transport = \"iio\"\n"
        "context = \"" +
        context() +
        "\"\n"
        "device = \"ads1115\"\n"
        "channels = 4\n"
        "channel_ids = [\"voltage0\", \"voltage1\", \"voltage2\", \"voltage3\"]\n"
        "\n"
        "# iio:device1 mcp3208\n"
        "#   voltage0: no value: attribute raw is not a number: \"abc\"\n"
        "#   voltage1: no value: attribute scale is not a number: \"0.5x\"\n"
        "#   voltage2: no value: the channel has neither an input nor a raw attribute\n"
        "#   voltage3: 5 (raw 5, offset 0, scale 1)\n"
        "#   voltage4: 1e+39 (raw 1e+39, offset 0, scale 1)\n"
        "#   voltage5: no value: attribute raw is not a number: \"nan\"\n"
        "#   voltage6: no value: attribute raw is not a number: \"inf\"\n"
        "#   voltage7: inf (raw 1e+200, offset 0, scale 1e+200)\n"
        "#   voltage8: ";
    EXPECT_EQ(run.out.substr(0, listing.size()), listing);
    // iiod passes an attribute on without its last byte, whatever that is: its voltage8 differs.
    EXPECT_NE(run.out.find("\n#   voltage9: no value: attribute raw holds a NUL byte\n"
                           "#   voltage10: no value: attribute raw is not a number: \"ten\"\n"
                           "[slot.1]\ntransport = \"iio\"\ncontext = \"" +
                           context() + "\"\ndevice = \"mcp3208\"\n"),
              std::string::npos)
        << run.out;
    EXPECT_TRUE(run.out.ends_with("\n# 2 devices with input channels\n# the next free slot is 2: "
                                  "--first-slot 2 numbers another listing from it\n"))
        << run.out;
    const BackplaneFile file(run.out);
    const ToolRun check = run_tool({"check"});
    EXPECT_EQ(check.exit_code, 0) << check.err << check.out;
}

// Numbered from the slot asked, so that the listing appends to a file with slots before it.
TEST_P(ToolOnIio, IioNumbersItsTablesFromTheFirstSlotAsked)
{
    const ToolRun run = run_tool({"iio", context(), "--first-slot", "6"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_NE(run.out.find("\n[slot.6]\ntransport = \"iio\"\ncontext = \"" + context() +
                           "\"\ndevice = \"ads1115\"\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("\n[slot.7]\ntransport = \"iio\"\ncontext = \"" + context() +
                           "\"\ndevice = \"mcp3208\"\n"),
              std::string::npos)
        << run.out;
    EXPECT_TRUE(run.out.ends_with("\n# the tables reach slot 7, the last\n")) << run.out;
}

INSTANTIATE_TEST_SUITE_P(Contexts, ToolOnIio, ::testing::Values("local", "iiod"));

// Names that TOML or a terminal would take for something else. Each device reads its own
// value, so a table that names another device, or none, shows.
const std::vector<FakeDevice> hostile_names = {
    {"iio:device0", "a\\tb", {{"in_voltage0_raw", "10"}}},
    {"iio:device1", "a\tb", {{"in_voltage0_raw", "20"}}},
    {"iio:device2", "a\"b\\", {{"in_voltage0_raw", "30"}}},
    {"iio:device3", "a\nb\x1b[2J", {{"in_voltage0_raw", "40"}}},
    // Beyond ASCII, which the file's device key does not take: named by its id.
    {"iio:device4", "\xff\xfe", {{"in_voltage0_raw", "50"}}},
    {"iio:device5", "caf\xc3\xa9", {{"in_voltage0_raw", "60"}}},
};

class ToolOnHostileNames : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        require_fake_sysfs();
        remove_every_device();
        for (const FakeDevice& device : hostile_names)
            install_device(device);
    }
    static void TearDownTestSuite() { remove_every_device(); }
};

TEST_F(ToolOnHostileNames, EachTableReadsTheDeviceItWasListedFor)
{
    const ToolRun listing = run_tool({"iio", "local:"});
    ASSERT_EQ(listing.exit_code, 0) << listing.err;
    const BackplaneFile file(listing.out);
    const ToolRun check = run_tool({"check"});
    EXPECT_EQ(check.exit_code, 0) << check.out << listing.out;
    std::multiset<std::string> read;
    for (std::size_t slot = 0; slot < hostile_names.size(); ++slot)
        read.insert(run_tool({"read", std::to_string(slot)}).out);
    const std::multiset<std::string> each_its_own = {"channel 0: 10\n", "channel 0: 20\n",
                                                     "channel 0: 30\n", "channel 0: 40\n",
                                                     "channel 0: 50\n", "channel 0: 60\n"};
    EXPECT_EQ(read, each_its_own) << listing.out;
}

// A context that cannot be made is one line and exit 1, within a bound even when iiod's port
// never answers; a context text the library would refuse is a usage fault.
TEST(ToolOnIioContexts, AContextThatCannotBeMadeIsOneLine)
{
    const SilentListener silent;
    const std::string hanging = "ip:127.0.0.1:" + std::to_string(silent.port());
    const struct {
        std::string context;
        int exit_code;
        std::string err;
    } cases[] = {
        {"ip:127.0.0.1:1", 1, "pacsdk: ip:127.0.0.1:1: Connection refused\n"},
        {hanging, 1, "pacsdk: " + hanging + ": no context within 3 s\n"},
        {"ip:", 2,
         "pacsdk: ip:: the context must be \"local:\", \"ip:HOST\" or \"ip:HOST:PORT\"\n"},
        {"usb:", 2,
         "pacsdk: usb:: the context must be \"local:\", \"ip:HOST\" or \"ip:HOST:PORT\"\n"},
    };
    for (const auto& each : cases) {
        const ToolRun run = run_tool({"iio", each.context}, std::chrono::seconds(10));
        EXPECT_EQ(run.exit_code, each.exit_code) << each.context;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, each.err);
    }
}

// iiod behind a proxy that holds the answers to attribute reads: the context is made at once,
// and only the listing's reads are slow.
class ToolOnSlowIiod : public OnFakeDevices
{
protected:
    static int iiod_port() { return std::stoi(iiod->uri().substr(iiod->uri().rfind(':') + 1)); }
};

// libiio writes lines of its own ("ERROR: ...") to standard error; the tool's begin with
// "pacsdk: ".
std::string tool_lines(const std::string& err)
{
    std::istringstream lines(err);
    std::string kept;
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("pacsdk: "))
            kept += line + "\n";
    }
    return kept;
}

// Every value line of a listing that stopped is one of the whole listing's: a late answer was
// never taken for another channel's.
void expect_values_of(const std::string& stopped, const std::string& whole)
{
    std::istringstream lines(stopped);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("#   ") && line.find(": no value: ") == std::string::npos) {
            EXPECT_NE(whole.find(line + "\n"), std::string::npos) << line;
        }
    }
}

// An answer later than the listing's timeout may still come, and would be taken for the next
// channel's: the listing stops at it, exit 1, with the reason on standard error.
TEST_F(ToolOnSlowIiod, AnAnswerLaterThanTheTimeoutEndsTheListing)
{
    HoldingProxy slow(iiod_port());
    const std::string uri = "ip:127.0.0.1:" + std::to_string(slow.port());
    slow.hold_reads(std::chrono::milliseconds(700));
    const ToolRun run = run_tool({"iio", uri, "--timeout", "500"}, std::chrono::seconds(20));
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.out, "# iio:device0 ads1115\n"
                       "#   voltage0: no value: timeout after 500 ms waiting for the answer\n");
    EXPECT_EQ(tool_lines(run.err),
              "pacsdk: " + uri +
                  ": timeout after 500 ms waiting for the answer; a late answer would be "
                  "taken for the next, so the listing stops here\n");
}

// Each answer 300 ms late, the timeout 400 ms: fifteen channels would take 4.5 s, and the
// listing ends within ten timeouts, every value it gave right.
TEST_F(ToolOnSlowIiod, ASlowIiodEndsTheListingWithinTenTimeouts)
{
    HoldingProxy slow(iiod_port());
    const std::string uri = "ip:127.0.0.1:" + std::to_string(slow.port());
    const ToolRun whole = run_tool({"iio", uri}, std::chrono::seconds(20));
    ASSERT_EQ(whole.exit_code, 0) << whole.err;
    slow.hold_reads(std::chrono::milliseconds(300));
    const auto started = std::chrono::steady_clock::now();
    const ToolRun run = run_tool({"iio", uri, "--timeout", "400"}, std::chrono::seconds(20));
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(run.exit_code, 1);
    const std::string line = tool_lines(run.err);
    EXPECT_TRUE(line.starts_with("pacsdk: " + uri + ": ")) << run.err;
    EXPECT_NE(line.find("the listing stops"), std::string::npos) << run.err;
    EXPECT_EQ(line.find('\n'), line.size() - 1) << run.err;
    // The bound the manual states: ten timeouts once the context is made, which takes at most
    // three seconds.
    EXPECT_LT(took, std::chrono::milliseconds(4000 + 3000));
    EXPECT_EQ(run.out.find("[slot.1]"), std::string::npos) << run.out;
    expect_values_of(run.out, whole.out.substr(0, whole.out.find("[slot.1]")));
}

} // namespace
