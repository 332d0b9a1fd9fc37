// pacsdk hwmon lists the chips as they stand, and its listing is a backplane file that reads
// them; check and read --raw show a hwmon slot as its row describes it.
#include "backplane_file.h"
#include "fake_hwmon.h"
#include "tool_run.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// The files are given as temp1, in0, fan1, but the listing puts in0 before temp1 and leaves fan1
// out, so channel numbers don't follow the order here.
const FakeChip board = {"hwmon0",
                        "lm75",
                        "/sys/class/fake-devices/i2c-1/1-0048",
                        {{"temp1_input", "45500"}, {"in0_input", "3300"}, {"fan1_input", "900"}}};
// Without a device, and with a sensor that gives no value.
const FakeChip cpu = {
    "hwmon1", "cpu_thermal", "", {{"temp10_input", "61000"}, {"temp2_input", "x"}}};
// Shares the name lm75 with board, so only the device path tells the two apart in a slot's table.
const FakeChip twin = {
    "hwmon2", "lm75", "/sys/class/fake-devices/i2c-2/2-0048", {{"temp1_input", "20250"}}};

// Each test starts with all three chips installed; one that needs other chips removes these first.
class HwmonTool : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Chips left behind by a run that never reached TearDown would otherwise add slots to the
        // listing.
        remove_every_chip();
        for (const FakeChip& chip : {board, cpu, twin})
            install_chip(chip);
    }
    void TearDown() override { remove_every_chip(); }
};

// Slots count up from the number asked for, one per chip. A sensor without a value stays as a
// comment and is not counted: cpu_thermal has two files but channels = 1. Sensors go by number,
// not by text, so temp2 comes before temp10. The next free slot is 2 + 3 = 5.
const std::string listing = R"(# hwmon0 lm75 at /sys/class/fake-devices/i2c-1/1-0048
#   in0: 3.3 (input 3300)
#   temp1: 45.5 (input 45500)
[slot.2]
transport = "hwmon"
chip = "lm75"
device = "/sys/class/fake-devices/i2c-1/1-0048"
channels = 2
sensors = ["in0", "temp1"]

# hwmon1 cpu_thermal
#   temp2: no value: temp2_input is not a number: "x"
#   temp10: 61 (input 61000)
[slot.3]
transport = "hwmon"
chip = "cpu_thermal"
channels = 1
sensors = ["temp10"]

# hwmon2 lm75 at /sys/class/fake-devices/i2c-2/2-0048
#   temp1: 20.25 (input 20250)
[slot.4]
transport = "hwmon"
chip = "lm75"
device = "/sys/class/fake-devices/i2c-2/2-0048"
channels = 1
sensors = ["temp1"]

# 3 chips with sensors
# the next free slot is 5: --first-slot 5 numbers another listing from it
)";

TEST_F(HwmonTool, TheListingIsABackplaneFileThatReadsEveryChip)
{
    const ToolRun listed = run_tool({"hwmon", "--first-slot", "2"});
    ASSERT_EQ(listed.exit_code, 0) << listed.err;
    EXPECT_EQ(listed.out, listing);
    const BackplaneFile file(listed.out);
    // A channel is a position in the slot's sensors: in slot 2, in0 is channel 0 and temp1 is
    // channel 1.
    const std::vector<std::pair<std::string, std::string>> reads = {
        {"2", "channel 0: 3.3\nchannel 1: 45.5\n"},
        {"3", "channel 0: 61\n"},
        {"4", "channel 0: 20.25\n"},
    };
    for (const auto& [slot, values] : reads) {
        const ToolRun read = run_tool({"read", slot});
        EXPECT_EQ(read.exit_code, 0) << read.err;
        EXPECT_EQ(read.out, values);
    }
}

TEST_F(HwmonTool, NoChipsIsAFailure)
{
    remove_every_chip();
    const ToolRun listed = run_tool({"hwmon"});
    // The count line is still printed on failure, so only the exit code tells a script that
    // nothing was found.
    EXPECT_EQ(listed.exit_code, 1);
    EXPECT_EQ(listed.out, "# 0 chips with sensors\n");
}

// A chip's name is the driver's text: a quote or a backslash in it is written so that the table
// still reads that chip.
TEST_F(HwmonTool, AChipsNameWithAQuoteIsATableThatReadsIt)
{
    remove_every_chip();
    // Unescaped, the name is lm"75\a; the table must hold it as lm\"75\\a to read back the same.
    install_chip({"hwmon0", "lm\"75\\a", "", {{"temp1_input", "45500"}}});
    const ToolRun listed = run_tool({"hwmon"});
    ASSERT_EQ(listed.exit_code, 0) << listed.err;
    EXPECT_NE(listed.out.find("\nchip = \"lm\\\"75\\\\a\"\n"), std::string::npos) << listed.out;
    const BackplaneFile file(listed.out);
    // Without --first-slot the numbering starts at 0.
    const ToolRun read = run_tool({"read", "0"});
    EXPECT_EQ(read.exit_code, 0) << read.err;
    EXPECT_EQ(read.out, "channel 0: 45.5\n");
}

TEST_F(HwmonTool, CheckAndRawShowTheSlotAsItsRowDescribesIt)
{
    // The slot's scale applies to the input as the file holds it, not to the 61 that a plain read
    // shows: 61000 × 0.0018 + 32 = 141.8.
    const BackplaneFile file("controller = \"c\"\n[slot.0]\ntransport = \"hwmon\"\n"
                             "chip = \"cpu_thermal\"\n"
                             "channels = 1\nsensors = [\"temp10\"]\nscale = 0.0018\noffset = 32\n");
    const ToolRun checked = run_tool({"check"});
    EXPECT_EQ(checked.exit_code, 0) << checked.err;
    EXPECT_NE(checked.out.find("\nslot 0: hwmon cpu_thermal, 1 channels temp10, scale 0.0018 "
                               "offset 32\n"),
              std::string::npos)
        << checked.out;
    // The slot sets no unit and the read succeeds, so csv leaves both the unit and the last field,
    // status, empty, while json shows an empty unit and has no status at all.
    const std::vector<std::pair<std::string, std::string>> raw = {
        {"text", "channel 0: 141.8 (input 61000; slot scale 0.0018, offset 32)\n"},
        {"csv", "controller,slot,channel,name,unit,value,input,slot_scale,slot_offset,status\n"
                "c,0,0,0,,141.8,61000,0.0018,32,\n"},
        {"json",
         "{\"controller\":\"c\",\"slot\":0,\"simulated\":false,\"channels\":[{\"channel\":0,"
         "\"name\":\"0\",\"unit\":\"\",\"value\":141.8,\"input\":61000,"
         "\"slot_scale\":0.0018,\"slot_offset\":32}]}\n"},
    };
    for (const auto& [format, out] : raw) {
        const ToolRun read = run_tool({"read", "0", "--raw", "--format", format});
        EXPECT_EQ(read.exit_code, 0) << read.err;
        EXPECT_EQ(read.out, out);
    }
}

} // namespace
