// pacsdk check: which file is in force and why, each slot as the library understood it, every
// fault of a refused file with its line and key, and the warnings for likely mistakes.
#include "backplane_file.h"
#include "output_text.h"
#include "tool_run.h"
#include "transport/transports.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace
{

// The line that names the controller of a file that names none.
std::string host_controller_line()
{
    // Built at run time because the host's name differs from machine to machine, so no fixed text
    // could hold it.
    return "controller: " + host_name() + " (the host's name, since the file names none)\n";
}

// The expected text says that nothing is at the system-wide path, so this passes only on a machine
// without a file there. Having no file is no error: the exit code stays 0, and only --strict turns
// it into 1.
TEST(Check, WithoutAFileTellsTheSimulatedBackplane)
{
    // Set to empty rather than removed, as the expected message says the variable "is empty"; the
    // final 1 overwrites whatever value the environment passed in.
    setenv("PACSDK_CONFIG", "", 1);
    const ToolRun run = run_tool({"check"});
    EXPECT_EQ(run.exit_code, 0);
    // The whole output is compared, so the empty slots 2, 5 and 7 must have their lines too.
    EXPECT_EQ(run.out, "no backplane file (PACSDK_CONFIG is empty, nothing at "
                       "/etc/pacsdk/backplane.toml); the simulated backplane is in use\n" +
                           host_controller_line() +
                           "slot 0: simulator, 8 channels\n"
                           "slot 1: simulator, 16 channels\n"
                           "slot 2: empty\n"
                           "slot 3: simulator, 32 channels\n"
                           "slot 4: simulator, 4 channels\n"
                           "slot 5: empty\n"
                           "slot 6: simulator, 8 channels\n"
                           "slot 7: empty\n");
    EXPECT_EQ(run.err, "");
}

// Slots 2 and 4 are left out so that the report has empty slots to show. Slot 0 leaves the
// optional keys to their defaults while slot 1 sets them, so both ways are covered. The
// channel_ids of slot 5 run backwards, 3 before 1, to show that the file's order is kept and not
// sorted.
const std::string every_transport = R"([slot.0]
transport = "tcp"
host = "10.0.0.5"
unit = 3
format = "float32_cdab"
channels = 8

[slot.1]
transport = "tcp"
host = "fe80::1"
port = 1502
unit = 1
registers = "holding"
first_register = 100
format = "int16"
scale = 0.5
offset = -10
channels = 4
timeout_ms = 300
idle_s = 5

[slot.3]
transport = "rtu"
device = "/dev/null"
baud = 19200
parity = "even"
stop_bits = 2
unit = 7
format = "uint32_dcba"
channels = 2
rts = "up"
rts_delay_us = 100

[slot.5]
transport = "iio"
context = "ip:10.0.0.7"
device = "ads1115"
channels = 2
channel_ids = ["voltage3", "voltage1"]
scale = 0.001

[slot.6]
transport = "hwmon"
chip = "lm75"
channels = 2
sensors = ["temp1", "in0"]

[slot.7]
transport = "simulator"
channels = 4
)";

// Holds the defaults as well as what the file sets: slot 0 names no port, timeout or idle time and
// gets 502, 500 ms and 30 s. The IPv6 host of slot 1 stands in brackets so that its colons don't
// run into the port's. In slot 3, parity "even" and stop_bits 2 become 8E2. A change to any slot
// of the file above needs the same change here.
const std::string every_transport_slots =
    "slot 0: tcp 10.0.0.5:502 unit 3, input registers from 0, float32_cdab, 8 channels, timeout "
    "500 ms, idle 30 s\n"
    "slot 1: tcp [fe80::1]:1502 unit 1, holding registers from 100, int16, 4 channels, scale 0.5 "
    "offset -10, timeout 300 ms, idle 5 s\n"
    "slot 2: empty\n"
    "slot 3: rtu /dev/null unit 7, 19200 baud 8E2, rts up with 100 us, input registers from 0, "
    "uint32_dcba, 2 channels, scale 1 offset 0, timeout 500 ms, idle 30 s\n"
    "slot 4: empty\n"
    "slot 5: iio ip:10.0.0.7 ads1115, 2 channels voltage3 voltage1, scale 0.001 offset 0, "
    "timeout 500 ms\n"
    "slot 6: hwmon lm75, 2 channels temp1 in0, scale 0.001 offset 0\n"
    "slot 7: simulator, 4 channels\n"
    "backplane configuration accepted\n";

// A transport that the file above leaves out would be described by no test of check.
TEST(Check, TheFileOfEveryTransportNamesEachOfTheTable)
{
    // Looks for the exact text of the key with one space on each side of the equals sign, so the
    // file above must keep that spacing. A transport added to the table fails here until the file,
    // and with it the expected slots, has one of its kind.
    for (const std::string_view name : pacsdk::transport_names())
        EXPECT_NE(every_transport.find("transport = \"" + std::string(name) + "\"\n"),
                  std::string::npos)
            << name;
}

TEST(Check, NamesTheFileOfTheVariableAndEachSlotAsUnderstood)
{
    // The run below gets no path, yet reports the file as named by PACSDK_CONFIG: making this
    // object is what puts its path into the variable.
    const BackplaneFile file(every_transport);
    const ToolRun run = run_tool({"check"});
    EXPECT_EQ(run.exit_code, 0);
    // The path is replaced by FILE before comparing, so the expected text can be a constant
    // wherever the file was made.
    EXPECT_EQ(with_word(run.out, file.path(), "FILE"), "file: FILE (named by PACSDK_CONFIG)\n" +
                                                           host_controller_line() +
                                                           every_transport_slots);
    EXPECT_EQ(run.err, "");
}

TEST(Check, ShowsTheControllerAndTheNamesAndUnitsOfTheFile)
{
    // The comma inside "outlet, east" shows why names are printed in quotes: without them, two
    // names would read as three. Slot 4 gives units but no names, and its line must then leave out
    // the names part altogether.
    const BackplaneFile file("controller = \"press-3\"\n[slot.2]\ntransport = \"simulator\"\n"
                             "channels = 2\nnames = [\"inlet\", \"outlet, east\"]\n"
                             "units = [\"bar\", \"C\"]\n[slot.4]\ntransport = \"simulator\"\n"
                             "channels = 1\nunits = [\"mA\"]\n");
    const ToolRun run = run_tool({"check"});
    EXPECT_EQ(run.exit_code, 0) << run.out;
    EXPECT_EQ(with_word(run.out, file.path(), "FILE"),
              "file: FILE (named by PACSDK_CONFIG)\ncontroller: press-3\nslot 0: empty\n"
              "slot 1: empty\nslot 2: simulator, 2 channels, names \"inlet\" \"outlet, east\", "
              "units \"bar\" \"C\"\nslot 3: empty\nslot 4: simulator, 1 channels, units \"mA\"\n"
              "slot 5: empty\nslot 6: empty\nslot 7: empty\nbackplane configuration accepted\n");
}

TEST(Check, TakesTheFileNamedOnTheCommandLineOverTheVariable)
{
    const BackplaneFile named(every_transport);
    // Its one simulator channel differs from every slot of the other file, so a run that wrongly
    // followed the variable would show other slots as well as another path.
    const BackplaneFile in_force("[slot.0]\ntransport = \"simulator\"\nchannels = 1\n");
    const ToolRun run = run_tool({"check", named.path()});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(with_word(run.out, named.path(), "FILE"), "file: FILE (named on the command line)\n" +
                                                            host_controller_line() +
                                                            every_transport_slots);
}

// One refused file with the faults it must give. The expected lines are matched exactly, so a
// fault too many fails the case just as a missing one does.
struct BrokenFile {
    const char* what;
    // The complete file, its first line counted as 1; adding a line here shifts the numbers
    // expected in faults.
    std::string text;
    // Each line of the output after the file's, FILE for the file's path.
    std::string faults;
};

const std::vector<BrokenFile> broken_files = {
    {"a fault in each of three slots, each named",
     "[slot.0]\ntransport = \"tcp\"\nhost = \"h\"\nunit = 256\nformat = \"int16\"\nchannels = 1\n"
     "[slot.1]\ntransport = \"rtu\"\ndevice = \"/dev/null\"\nunit = 1\nformat = \"int16\"\n"
     "channels = 1\nspeed = 9600\n"
     "[slot.4]\ntransport = \"iio\"\ndevice = \"ads1115\"\nchannels = 2\n"
     "channel_ids = [\"voltage0\"]\n",
     "FILE:4: slot.0.unit: 256 is out of range 0 to 255\n"
     "FILE:13: slot.1.speed: unknown key\n"
     "FILE:18: slot.4.channel_ids: 1 ids for 2 channels; one id per channel\n"},
    {"a slot's first fault in the file, whatever its key's name",
     "[slot.1]\ntransport = \"rtu\"\ndevice = \"/dev/null\"\nunit = 0\nchannels = 200\n"
     "format = \"int16\"\n",
     "FILE:4: slot.1.unit: 0 is out of range 1 to 247\n"},
    {"the same in dotted keys",
     "slot.3.transport = \"tcp\"\nslot.3.host = \"h\"\nslot.3.unit = 1\nslot.3.format = \"x\"\n"
     "slot.3.channels = 0\n",
     "FILE:4: slot.3.format: must be one of float32_abcd, float32_cdab, float32_badc, "
     "float32_dcba, int16, uint16, int32_abcd, int32_cdab, int32_badc, int32_dcba, uint32_abcd, "
     "uint32_cdab, uint32_badc, uint32_dcba\n"},
    {"a slot beyond the backplane beside a good one",
     "[slot.8]\ntransport = \"simulator\"\nchannels = 1\n"
     "[slot.0]\ntransport = \"simulator\"\nchannels = 1\n",
     "FILE:1: slot.8: unknown slot; slots are numbered 0 to 7\n"},
    {"a key outside the slots and a missing transport", "speed = 1\n[slot.2]\nchannels = 1\n",
     "FILE:1: speed: unknown key; the file holds controller and [slot.N] tables\n"
     "FILE:2: slot.2.transport: missing, a slot needs it\n"},
    {"a syntax error: only the first", "[slot.0\ntransport = \"tcp\"\n[slot.1]\nunit = 0\n",
     "FILE:1: Error while parsing table header: expected ']', saw '\\n'\n"},
};

// Empty because it only carries the parameter; TEST_P needs a class of its own to name the suite.
class Refused : public ::testing::TestWithParam<BrokenFile>
{
};

TEST_P(Refused, NamesEveryFaultWithItsLineAndKey)
{
    const BackplaneFile file(GetParam().text);
    const ToolRun run = run_tool({"check"});
    // 1 stands for a file that was read and refused; one that cannot be read gives 2.
    EXPECT_EQ(run.exit_code, 1);
    // A refused file gets neither a controller line nor slot lines, since none of it comes into
    // force, not even a slot that is good by itself.
    EXPECT_EQ(with_word(run.out, file.path(), "FILE"),
              "file: FILE (named by PACSDK_CONFIG)\n" + GetParam().faults +
                  "backplane configuration refused, every read fails\n");
}

// The cases are numbered by their place in the table, so one inserted in the middle renumbers the
// tests after it.
INSTANTIATE_TEST_SUITE_P(Broken, Refused, ::testing::ValuesIn(broken_files));

TEST(Check, AFileThatCannotBeReadIsExitCodeTwo)
{
    // TMPDIR may be unset, and a std::string must not be made from a null pointer, hence the
    // fallback to /tmp.
    const char* folder = std::getenv("TMPDIR");
    const std::string missing =
        std::string(folder != nullptr ? folder : "/tmp") + "/no-such-backplane.toml";
    const ToolRun run = run_tool({"check", missing});
    EXPECT_EQ(run.exit_code, 2);
    // The fault has no line or key, as no text was read, and no closing verdict on the
    // configuration follows it.
    EXPECT_EQ(with_word(run.out, missing, "FILE"),
              "file: FILE (named on the command line)\n"
              "FILE: cannot be opened: No such file or directory\n");
}

// A file that is valid but probably not what its writer meant. Such a file must still be accepted,
// with the warning printed before the verdict.
struct LikelyMistake {
    const char* what;
    std::string slots;
    // Searched for as one piece of the output, so where a case expects two warnings they must
    // follow each other directly and in this order. The address a warning suggests is the distance
    // from the first register of its kind: 40011 - 40001 = 10, and 30002 - 30001 = 1.
    std::string warning;
};

const std::string tcp_link = "transport = \"tcp\"\nhost = \"h\"\nunit = 1\nformat = \"int16\"\n";

const std::string rtu_module = "unit = 1\nformat = \"int16\"\nchannels = 1\n";

// Each warning with the line of its key, in the file's order, and the file still accepted.
const std::vector<LikelyMistake> likely_mistakes = {
    {"an input register in the 1-based notation",
     "[slot.0]\n" + tcp_link + "channels = 1\nfirst_register = 30001\n",
     "FILE:7: warning: slot.0.first_register: 30001 looks like the 1-based register notation; "
     "first_register is the protocol's 0-based address (register 30001 is first_register = 0, "
     "so this is 0)\n"},
    {"a holding register in the 1-based notation, in dotted keys",
     "slot.1.transport = \"tcp\"\nslot.1.host = \"h\"\nslot.1.unit = 1\nslot.1.format = "
     "\"int16\"\nslot.1.channels = 1\nslot.1.registers = \"holding\"\n"
     "slot.1.first_register = 40011\n",
     "FILE:7: warning: slot.1.first_register: 40011 looks like the 1-based register notation; "
     "first_register is the protocol's 0-based address (register 40001 is first_register = 0, "
     "so this is 10)\n"},
    {"rts_delay_us without rts",
     "[slot.2]\ntransport = \"rtu\"\ndevice = \"/dev/null\"\n" + rtu_module +
         "rts_delay_us = 500\n",
     "FILE:7: warning: slot.2.rts_delay_us: has no effect without rts = \"up\" or \"down\"\n"},
    {"a gap between frames as long as the timeout",
     "[slot.4]\ntransport = \"rtu\"\ndevice = \"/dev/null\"\nunit = 1\nformat = \"int16\"\n"
     "channels = 1\nframe_gap_us = 1000000\ntimeout_ms = 300\n",
     "FILE:8: warning: slot.4.timeout_ms: 300 ms leave no time for an answer after the line's "
     "gap of 1000000 us between frames: a read right after another fails at once\n"},
    {"3.5 characters at 50 baud longer than the timeout",
     "[slot.5]\ntransport = \"rtu\"\ndevice = \"/dev/null\"\nbaud = 50\nparity = \"even\"\n"
     "unit = 1\nformat = \"int16\"\nchannels = 1\ntimeout_ms = 770\n",
     "FILE:9: warning: slot.5.timeout_ms: 770 ms leave no time for an answer after the line's "
     "gap of 770000 us between frames: a read right after another fails at once\n"},
    {"two slots reading the same registers",
     "[slot.0]\n" + tcp_link + "channels = 4\n[slot.3]\n" + tcp_link +
         "channels = 2\nfirst_register = 3\n",
     "FILE:7: warning: slot.3: reads registers that slot 0 reads too, on tcp h:502 unit 1\n"},
    {"a serial device that is not there",
     "[slot.5]\ntransport = \"rtu\"\ndevice = \"/dev/ttyNoSuchAdapter\"\n" + rtu_module,
     "FILE:3: warning: slot.5.device: /dev/ttyNoSuchAdapter cannot be reached: No such file or "
     "directory; every read of the slot fails until it can\n"},
    {"a serial device that is no character device",
     "[slot.6]\ntransport = \"rtu\"\ndevice = \"/\"\n" + rtu_module,
     "FILE:3: warning: slot.6.device: / is not a character device, so no serial line\n"},
    {"one gateway by its address and by its name",
     "[slot.0]\ntransport = \"tcp\"\nhost = \"127.0.0.1\"\n" + rtu_module +
         "[slot.1]\ntransport = \"tcp\"\nhost = \"localhost\"\n" + rtu_module,
     "FILE:9: warning: slot.1.host: \"localhost\" reaches the gateway that slot 0 reaches as "
     "\"127.0.0.1\" (127.0.0.1 port 502) on a connection of its own, which a gateway that serves "
     "one connection refuses: name it one way, with the same settings, in both slots\n"},
    {"warnings of two slots, in the file's order",
     "[slot.4]\ntransport = \"rtu\"\ndevice = \"/dev/null\"\n" + rtu_module +
         "rts_delay_us = 1\n[slot.1]\n" + tcp_link + "channels = 1\nfirst_register = 30002\n",
     "FILE:7: warning: slot.4.rts_delay_us: has no effect without rts = \"up\" or \"down\"\n"
     "FILE:14: warning: slot.1.first_register: 30002 looks like the 1-based register notation; "
     "first_register is the protocol's 0-based address (register 30001 is first_register = 0, "
     "so this is 1)\n"},
};

class Warned : public ::testing::TestWithParam<LikelyMistake>
{
};

// The order of warnings is that of the file, not of slot numbers: the last case puts slot 4 before
// slot 1 and expects its warning first. The case of one gateway under two names needs a machine
// where localhost resolves to the IPv4 loopback address.
TEST_P(Warned, IsAcceptedWithAWarningLine)
{
    const BackplaneFile file(GetParam().slots);
    const ToolRun run = run_tool({"check"});
    EXPECT_EQ(run.exit_code, 0);
    const std::string out = with_word(run.out, file.path(), "FILE");
    // The leading newline ties the match to the start of a line; there is always one, as the line
    // naming the file comes first.
    EXPECT_NE(out.find("\n" + GetParam().warning), std::string::npos) << out;
    // Cuts out the last line. The search starts at size - 2 to pass over the newline that ends the
    // output: in "a\nb\n", of size 4, it starts at 2, finds the newline at 1, and the text from 2
    // is "b\n".
    EXPECT_EQ(out.substr(out.rfind('\n', out.size() - 2) + 1),
              "backplane configuration accepted\n");
}

INSTANTIATE_TEST_SUITE_P(Likely, Warned, ::testing::ValuesIn(likely_mistakes));

TEST(Check, NeighbouringSlotsOnOneUnitAreNoMistake)
{
    // Slot 0 reads input registers 0 to 3 and slot 1 reads 4 and 5, so they touch without
    // overlapping. Slot 2 reads 0 to 3 again, but of the holding registers, which are a separate
    // table.
    const BackplaneFile file("[slot.0]\n" + tcp_link + "channels = 4\n[slot.1]\n" + tcp_link +
                             "channels = 2\nfirst_register = 4\n[slot.2]\n" + tcp_link +
                             "channels = 4\nregisters = \"holding\"\n");
    const ToolRun run = run_tool({"check"});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.out.find("warning"), std::string::npos) << run.out;
}

// Other gateways, or one gateway's other ports, are other connections as they should be.
TEST(Check, OtherGatewaysAndPortsAreNoMistake)
{
    // Slot 1 differs from slot 0 in its address and slot 2 in its port. Slot 3 reaches the same
    // gateway as slot 0 but spells it the same way, and its unit 2 keeps its registers apart from
    // those of slot 0.
    const BackplaneFile file("[slot.0]\ntransport = \"tcp\"\nhost = \"127.0.0.1\"\n" + rtu_module +
                             "[slot.1]\ntransport = \"tcp\"\nhost = \"127.0.0.2\"\n" + rtu_module +
                             "[slot.2]\ntransport = \"tcp\"\nhost = \"localhost\"\n" +
                             "port = 1502\n" + rtu_module + "[slot.3]\ntransport = \"tcp\"\n" +
                             "host = \"127.0.0.1\"\nunit = 2\nformat = \"int16\"\nchannels = 1\n");
    const ToolRun run = run_tool({"check"});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.out.find("warning"), std::string::npos) << run.out;
}

// A timeout a millisecond above the gap leaves time for an answer.
TEST(Check, AGapShorterThanTheTimeoutIsNoMistake)
{
    // A character is 11 bits here: start, 8 data, parity and stop. At 50 baud, 3.5 of them take
    // 38.5 / 50 s = 770 ms, so 771 is the smallest whole timeout without the warning; the case
    // with 770 above holds the other side of the limit.
    const BackplaneFile file("[slot.5]\ntransport = \"rtu\"\ndevice = \"/dev/null\"\nbaud = 50\n"
                             "parity = \"even\"\nunit = 1\nformat = \"int16\"\nchannels = 1\n"
                             "timeout_ms = 771\n");
    const ToolRun run = run_tool({"check"});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.out.find("warning"), std::string::npos) << run.out;
}

// Several files in one call, each named on the command line, as one JSON object in the shape
// that the manual gives: the slots of an accepted file, each fault and warning with its file,
// line and key, and the worst file's exit code.
TEST(CheckJson, GivesEachFileWithItsSlotsFaultsAndWarnings)
{
    const BackplaneFile accepted(
        "controller = \"press-3\"\n[slot.2]\ntransport = \"simulator\"\n"
        "channels = 2\nnames = [\"in\", \"out\"]\nunits = [\"bar\", \"C\"]\n"
        "[slot.0]\n" +
        tcp_link + "channels = 1\nfirst_register = 30001\n");
    // Both slots lack one required key, so the faults carry the lines of the two headers, 1 and 3.
    const BackplaneFile refused("[slot.0]\ntransport = \"simulator\"\n[slot.1]\nchannels = 1\n");
    const ToolRun run = run_tool({"check", "--format", "json", accepted.path(), refused.path(),
                                  "/nonexistent/backplane.toml"});
    // The three files alone would give 0, 1 and 2; the highest wins, and the unreadable file
    // doesn't keep the others from being reported.
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(run.err, "");
    std::string empty_slots;
    // Starts at slot 1 with a comma, as slot 0 is written out in the expected text. Slot 2 is put
    // in just before slot 3, with SLOT2 marking where its members go.
    for (const int slot : {1, 3, 4, 5, 6, 7})
        empty_slots += (slot == 3 ? ",{\"slot\":2,SLOT2}" : "") + std::string(",{\"slot\":") +
                       std::to_string(slot) + ",\"module\":null}";
    const std::string slot2 =
        "\"transport\":\"simulator\",\"description\":\"simulator, 2 channels\","
        "\"channels\":2,\"names\":[\"in\",\"out\"],\"units\":[\"bar\",\"C\"],"
        "\"simulated\":true";
    // Compared as text and not as parsed JSON, so the order of members counts as well. A channel
    // without a name is called by its number, "0", and has an empty unit. What doesn't apply is
    // null and not left out: the controller of a refused file, the line and key of one that cannot
    // be opened.
    const std::string expected =
        "{\"strict\":false,\"exit_code\":2,\"files\":["
        "{\"file\":\"ACCEPTED\",\"why\":\"command line\",\"verdict\":\"accepted\","
        "\"controller\":\"press-3\",\"slots\":[{\"slot\":0,\"transport\":\"tcp\",\"description\":"
        "\"tcp h:502 unit 1, input registers from 30001, int16, 1 channels, scale 1 offset 0, "
        "timeout 500 ms, idle 30 s\",\"channels\":1,\"names\":[\"0\"],\"units\":[\"\"],"
        "\"simulated\":false}" +
        with_word(empty_slots, "SLOT2", slot2) +
        "],\"faults\":[],\"warnings\":[{\"file\":\"ACCEPTED\",\"line\":13,\"key\":"
        "\"slot.0.first_register\",\"what\":\"30001 looks like the 1-based register notation; "
        "first_register is the protocol's 0-based address (register 30001 is first_register = 0, "
        "so this is 0)\"}]},"
        "{\"file\":\"REFUSED\",\"why\":\"command "
        "line\",\"verdict\":\"refused\",\"controller\":null,"
        "\"slots\":[],\"faults\":[{\"file\":\"REFUSED\",\"line\":1,\"key\":\"slot.0.channels\","
        "\"what\":\"missing, a simulator slot needs it\"},{\"file\":\"REFUSED\",\"line\":3,\"key\":"
        "\"slot.1.transport\",\"what\":\"missing, a slot needs it\"}],\"warnings\":[]},"
        "{\"file\":\"/nonexistent/backplane.toml\",\"why\":\"command line\",\"verdict\":"
        "\"unreadable\",\"controller\":null,\"slots\":[],\"faults\":[{\"file\":"
        "\"/nonexistent/backplane.toml\",\"line\":null,\"key\":null,\"what\":\"cannot be opened: "
        "No such file or directory\"}],\"warnings\":[]}]}\n";
    EXPECT_EQ(with_word(with_word(run.out, accepted.path(), "ACCEPTED"), refused.path(), "REFUSED"),
              expected);
}

struct StrictCheck {
    // Empty for no file in force.
    std::string file;
    // Expected from both output formats, and in the JSON also as the value of its exit_code
    // member.
    int exit_code;
    std::string last_line;
};

// --strict fails a file that is accepted with warnings, and the simulated backplane.
TEST(CheckStrict, FailsWarningsAndTheSimulatedBackplane)
{
    const std::vector<StrictCheck> checks = {
        {"[slot.0]\n" + tcp_link + "channels = 1\n", 0, "backplane configuration accepted\n"},
        {"[slot.0]\n" + tcp_link + "channels = 1\nfirst_register = 30001\n", 1,
         "backplane configuration accepted, but --strict refuses its warnings\n"},
        {"", 1, "no backplane file is in force, which --strict refuses\n"},
    };
    for (const StrictCheck& check : checks) {
        // Done on every pass and before the file is made: the case without a file needs the
        // variable empty, and clearing it later would take away the path that the new file has
        // just put there.
        setenv("PACSDK_CONFIG", "", 1);
        // Held outside the if so that the file lasts until both runs of this pass are over.
        std::unique_ptr<BackplaneFile> file;
        if (!check.file.empty())
            file = std::make_unique<BackplaneFile>(check.file);
        const ToolRun text = run_tool({"check", "--strict"});
        EXPECT_EQ(text.exit_code, check.exit_code) << text.out;
        // Only the end is compared, as the lines before it differ from case to case.
        EXPECT_TRUE(text.out.ends_with(check.last_line)) << text.out;
        const ToolRun json = run_tool({"check", "--strict", "--format", "json"});
        EXPECT_EQ(json.exit_code, check.exit_code);
        // The comma after the number closes it, so that an exit code of 10 could not pass for 1.
        EXPECT_TRUE(json.out.starts_with(
            "{\"strict\":true,\"exit_code\":" + std::to_string(check.exit_code) + ","))
            << json.out;
    }
}

} // namespace
