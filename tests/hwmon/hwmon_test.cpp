// The hwmon transport on a fake /sys/class/hwmon: chips found by name, and by device where two
// share a name, values scaled, a renumbered chip followed, and every failure one line.
#include "PACSDK.h"
#include "backplane_file.h"
#include "fake_hwmon.h"
#include "readme_lines.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace
{

const FakeChip board = {"hwmon0",
                        "lm75",
                        "/sys/class/fake-devices/i2c-1/1-0048",
                        {{"temp1_input", "45500"}, {"in0_input", "3300"}, {"in1_input", "-1200"}}};
// With no device link, this chip can be found by its name alone.
const FakeChip cpu = {"hwmon1", "cpu_thermal", "", {{"temp1_input", "61000"}}};
// A twin of the board's sensor on the other bus.
const FakeChip twin = {
    "hwmon2", "lm75", "/sys/class/fake-devices/i2c-2/2-0048", {{"temp1_input", "20250"}}};

std::string hwmon_slot(const std::string& chip, const std::string& sensors, int channels,
                       const std::string& extra = "")
{
    return "[slot.0]\ntransport = \"hwmon\"\nchip = \"" + chip +
           "\"\nchannels = " + std::to_string(channels) + "\nsensors = [" + sensors + "]\n" + extra;
}

struct Read {
    bool ok = false;
    std::vector<float> values;
    std::string failure;
};

// Opens a port, reads the first channels of slot 0 and closes the port again, so each call starts
// with a fresh open. The BackplaneFile under test must already exist when this is called.
Read read_slot(int32_t channels)
{
    Read read;
    read.values.resize(static_cast<std::size_t>(channels));
    int32_t count = 0;
    HANDLE port = uart_Open("");
    // Only the read is captured, so a message from opening or closing the port does not end up in
    // the failure text.
    read.failure = standard_error_of([&] {
        read.ok = pac_ReadAIAllExt(port, 0, read.values.data(), read.values.size(), &count);
    });
    uart_Close(port);
    return read;
}

class Hwmon : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Chips left by a run that was cut short go first; a leftover device link would make the
        // install throw.
        remove_every_chip();
        install_chip(board);
        install_chip(cpu);
    }
    void TearDown() override { remove_every_chip(); }
};

// The number of expected values is also the number of channels that the test asks for.
struct ValueRow {
    const char* why;
    std::string slot;
    std::vector<float> values;
};

TEST_F(Hwmon, SensorsReadInDegreesAndVoltsUnlessTheSlotScalesThem)
{
    // A scale in the slot replaces the default of one thousandth instead of adding to it: 45500 *
    // 0.0018 + 32 = 113.9.
    const std::vector<ValueRow> rows = {
        {"millidegrees and millivolts by default",
         hwmon_slot("lm75", "\"temp1\", \"in0\", \"in1\"", 3),
         {45.5f, 3.3f, -1.2f}},
        {"a chip without a device", hwmon_slot("cpu_thermal", "\"temp1\"", 1), {61.0f}},
        {"the slot's own scale and offset",
         hwmon_slot("lm75", "\"temp1\"", 1, "scale = 0.0018\noffset = 32\n"),
         {113.9f}},
        {"one sensor twice", hwmon_slot("lm75", "\"in0\", \"in0\"", 2), {3.3f, 3.3f}},
    };
    for (const ValueRow& row : rows) {
        SCOPED_TRACE(row.why);
        const BackplaneFile file(row.slot);
        const Read read = read_slot(static_cast<int32_t>(row.values.size()));
        // Stops before the values are compared, since after a failed read they say nothing, and
        // shows the library's own line.
        ASSERT_TRUE(read.ok) << read.failure;
        for (std::size_t channel = 0; channel < row.values.size(); ++channel)
            EXPECT_FLOAT_EQ(read.values[channel], row.values[channel]) << channel;
    }
}

// The kernel numbers chips in the order their drivers load, which changes between boots and
// when a driver is loaded again; the slot names the chip, so it is found under its new number.
TEST_F(Hwmon, AChipRenumberedByTheKernelIsFollowed)
{
    // The same file serves both reads, so the second succeeds only if the chip is looked for by
    // name again.
    const BackplaneFile file(hwmon_slot("lm75", "\"temp1\"", 1));
    ASSERT_TRUE(read_slot(1).ok);
    renumber_chip("hwmon0", "hwmon7");
    // A new text tells a fresh read under hwmon7 from a remembered value: 47.0 is expected, not
    // the earlier 45.5.
    write_chip_file("hwmon7", "temp1_input", "47000\n");
    const Read read = read_slot(1);
    ASSERT_TRUE(read.ok) << read.failure;
    EXPECT_FLOAT_EQ(read.values[0], 47.0f);
}

// Kept outside the test because the README test compares against it too. The chip hwmon1 is not
// listed, as it has another name.
const std::string twin_line = "pacsdk: slot 0 (hwmon lm75 temp1): 2 hwmon chips are named lm75 "
                              "(hwmon0, hwmon2); the slot's device tells them apart\n";

TEST_F(Hwmon, TwinChipsAreToldApartByTheirDevice)
{
    install_chip(twin);
    // The device is the twin's, so reading 20.25 and not the board's 45.5 shows that the right one
    // of the two was chosen.
    const std::string device = "device = \"" + twin.device + "\"\n";
    {
        // The block ends this file's life before the next one, without a device, is made.
        const BackplaneFile file(hwmon_slot("lm75", "\"temp1\"", 1, device));
        const Read read = read_slot(1);
        ASSERT_TRUE(read.ok) << read.failure;
        EXPECT_FLOAT_EQ(read.values[0], 20.25f);
    }
    const BackplaneFile file(hwmon_slot("lm75", "\"temp1\"", 1));
    const Read read = read_slot(1);
    // Without a device the read has to fail; picking either chip could give the value of the wrong
    // sensor.
    EXPECT_FALSE(read.ok);
    EXPECT_EQ(read.failure, twin_line);
}

struct FailureRow {
    const char* why;
    std::string slot;
    // Written into the board's chip before the read, exactly as given.
    std::string file, text;
    std::string line;
    // Last and with a default, so that a row gives it only when it asks for more than one channel.
    int32_t channels = 1;
};

// Shared with the README test, so a changed line has to change here and in the README together.
// When one of several sensors is missing, the line names only that one. In the last row 45500 *
// 1e34 is 4.55e38, above the largest float of about 3.4e38, and to_string gives the digits
// expected in the message.
const std::vector<FailureRow> failure_rows = {
    {"no such chip", hwmon_slot("tmp102", "\"temp1\"", 1), "", "",
     "pacsdk: slot 0 (hwmon tmp102 temp1): no hwmon chip named tmp102\n"},
    {"no chip at the device",
     hwmon_slot("lm75", "\"temp1\"", 1, "device = \"/sys/devices/i2c-9/9-0048\"\n"), "", "",
     "pacsdk: slot 0 (hwmon lm75 at /sys/devices/i2c-9/9-0048 temp1): no hwmon chip named "
     "lm75 at /sys/devices/i2c-9/9-0048\n"},
    {"no such sensor", hwmon_slot("lm75", "\"temp1\", \"temp2\"", 2), "", "",
     "pacsdk: slot 0 (hwmon lm75 temp2): no sensor temp2 on the chip\n", 2},
    {"not a number", hwmon_slot("lm75", "\"in0\"", 1), "in0_input", "abc\n",
     "pacsdk: slot 0 (hwmon lm75 in0): in0_input is not a number: \"abc\"\n"},
    {"cut short", hwmon_slot("lm75", "\"in0\"", 1), "in0_input", "33",
     "pacsdk: slot 0 (hwmon lm75 in0): in0_input is cut short, without its newline\n"},
    {"beyond the float range", hwmon_slot("lm75", "\"temp1\"", 1, "scale = 1e34\n"), "", "",
     "pacsdk: slot 0 (hwmon lm75 temp1): the value " + std::to_string(45500 * 1e34) +
         " is beyond the float range\n"},
};

TEST_F(Hwmon, EachFailureIsOneLine)
{
    for (const FailureRow& row : failure_rows) {
        SCOPED_TRACE(row.why);
        // The chips are installed once for all rows, so a text written here stays for the rows
        // after it. "abc" in in0_input is replaced by "33" in the next row, and the last row reads
        // temp1, which no row changes.
        if (!row.file.empty())
            write_chip_file("hwmon0", row.file, row.text);
        const BackplaneFile file(row.slot);
        const Read read = read_slot(row.channels);
        EXPECT_FALSE(read.ok);
        EXPECT_EQ(read.failure, row.line);
    }
}

// Every failure line that the library's README shows is one that a test above reads.
TEST(HwmonReadme, ShowsOnlyLinesThatTheTestsRead)
{
    const std::vector<std::string> shown = readme_lines(PACSDK_README, "pacsdk: slot 0 (hwmon ");
    // An empty list would let the loop below pass without checking anything, for instance after
    // the README's wording changed.
    EXPECT_FALSE(shown.empty());
    // The check goes one way: a tested line that the README does not show is no failure. The
    // newline is added because the expected lines end with one.
    for (const std::string& line : shown)
        EXPECT_TRUE(line + "\n" == twin_line ||
                    std::any_of(failure_rows.begin(), failure_rows.end(),
                                [&](const FailureRow& row) { return row.line == line + "\n"; }))
            << "no test reads: " << line;
}

struct RefusalRow {
    const char* why;
    std::string slot;
    std::string fault;
};

// Faults of the file are the file's, told before any chip is looked for.
TEST(HwmonKeys, AFaultyHwmonSlotRefusesTheFileWithOneLine)
{
    // In the last row the single sensor does not match 33 channels either, but the range of
    // channels is the one fault expected.
    const std::vector<RefusalRow> rows = {
        {"no chip", "[slot.0]\ntransport = \"hwmon\"\nchannels = 1\nsensors = [\"temp1\"]\n",
         "1: slot.0.chip: missing, a hwmon slot needs it"},
        {"sensors for other channels", hwmon_slot("lm75", "\"temp1\"", 2),
         "5: slot.0.sensors: 1 sensors for 2 channels; one sensor per channel"},
        {"a sensor of another kind", hwmon_slot("lm75", "\"fan1\"", 1),
         "5: slot.0.sensors: \"fan1\" is no sensor: temp or in and its number, such as "
         "\"temp1\" or \"in0\""},
        {"a path for a sensor", hwmon_slot("lm75", "\"../temp1\"", 1),
         "5: slot.0.sensors: \"../temp1\" is no sensor: temp or in and its number, such as "
         "\"temp1\" or \"in0\""},
        {"sensors not a list",
         "[slot.0]\ntransport = \"hwmon\"\nchip = \"lm75\"\nchannels = 1\nsensors = \"temp1\"\n",
         "5: slot.0.sensors: must be a list of sensors, such as [\"temp1\", \"in0\"]"},
        {"a device outside sysfs", hwmon_slot("lm75", "\"temp1\"", 1, "device = \"1-0048\"\n"),
         "6: slot.0.device: must be the chip's device path, such as "
         "\"/sys/devices/platform/...\", as pacsdk hwmon shows it"},
        {"a timeout, which a sysfs read has none of",
         hwmon_slot("lm75", "\"temp1\"", 1, "timeout_ms = 100\n"),
         "6: slot.0.timeout_ms: not used by a hwmon slot"},
        {"more channels than a chip has sensors", hwmon_slot("lm75", "\"temp1\"", 33),
         "4: slot.0.channels: 33 is out of range 1 to 32"},
    };
    for (const RefusalRow& row : rows) {
        SCOPED_TRACE(row.why);
        const BackplaneFile file(row.slot);
        // Opening the port is enough to make the library report the fault; no read is made, and
        // this test installs no chip.
        const std::string said = standard_error_of([] { uart_Close(uart_Open("")); });
        // The whole output is compared, so a second message would fail the row as well.
        EXPECT_EQ(said, "pacsdk: " + file.path() + ":" + row.fault +
                            "; backplane configuration refused, every read fails\n");
    }
}

} // namespace
