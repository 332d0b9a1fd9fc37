// Bad usage gets one clear line on standard error and exit code 2, never a crash or a hang;
// help and the version are written on standard output with exit code 0.
#include "tool_run.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{

// One refused command line: the words after the program's name, and what standard error must then
// hold.
struct BadUsage {
    std::vector<std::string> arguments;
    // The whole text of standard error with its line end, not a part of it. Where the tool gets as
    // far as the simulated backplane, simulator_line stands in front and the text is two lines.
    std::string line;
};

// A row with simulator_line is refused only once the module is known, a row without it while the
// words are still being read. So 0:125 names one channel and is refused by the module, which has
// 8, while the range 0:0-125 already fails on its upper bound of 124. Channels count from 0, so 8
// is the first one refused on that module. In 0:1,1-2 the range covers channel 1 a second time,
// which counts as naming it twice. Bytes that are not printable text are expected back as escapes,
// such as \\xFF, so they never reach the terminal raw.
const std::vector<BadUsage> bad_usages = {
    {{}, "pacsdk: a command is needed; see pacsdk --help\n"},
    {{"frob"}, "pacsdk: frob: no such command; see pacsdk --help\n"},
    {{"--frob"}, "pacsdk: --frob: no such option; see pacsdk --help\n"},
    {{"read"}, "pacsdk: SLOT is required; see pacsdk --help\n"},
    {{"read", "8"}, "pacsdk: SLOT: Value 8 not in range 0 to 7; see pacsdk --help\n"},
    {{"read", "-1"}, "pacsdk: SLOT: Value -1 not in range 0 to 7; see pacsdk --help\n"},
    {{"read", "one"}, "pacsdk: SLOT: one is not a whole number in decimal; see pacsdk --help\n"},
    {{"read", "0x7"}, "pacsdk: SLOT: 0x7 is not a whole number in decimal; see pacsdk --help\n"},
    {{"read", "\xff\x1b[2J"},
     "pacsdk: SLOT: \\xFF\\x1B[2J is not a whole number in decimal; see pacsdk --help\n"},
    {{"read", "0", "x"},
     "pacsdk: CHANNEL: x is not a whole number in decimal; see pacsdk --help\n"},
    {{"read", "0", "1.5"},
     "pacsdk: CHANNEL: 1.5 is not a whole number in decimal; see pacsdk --help\n"},
    {{"read", "0", "-1"}, "pacsdk: CHANNEL: -1: channels count from 0; see pacsdk --help\n"},
    {{"read", "0", "99999999999"},
     "pacsdk: CHANNEL: 99999999999: no module has that many channels; see pacsdk --help\n"},
    {{"read", "0", "200"},
     std::string(simulator_line) + "pacsdk: slot 0 (simulator): channel 200 is not on the module, "
                                   "which has 8 channels\n"},
    // A word that names another command is the command's own argument.
    {{"read", "0", "check"},
     "pacsdk: CHANNEL: check is not a whole number in decimal; see pacsdk --help\n"},
    {{"watch", "0", "scan"},
     "pacsdk: CHANNEL: scan is not a whole number in decimal; see pacsdk --help\n"},
    {{"frobnicate", "--help"}, "pacsdk: frobnicate: no such command; see pacsdk --help\n"},
    {{"\xc3("}, "pacsdk: \\xC3(: no such command; see pacsdk --help\n"},
    {{"read", "0", "1", "2"},
     "pacsdk: The following argument was not expected: 2; see pacsdk --help\n"},
    {{"read", "0", "--frob"},
     "pacsdk: The following argument was not expected: --frob; see pacsdk --help\n"},
    {{"read", "0", "--format", "xml"},
     "pacsdk: --format: xml not in {text,csv,json}; see pacsdk --help\n"},
    {{"read", "0", "8"},
     std::string(simulator_line) +
         "pacsdk: slot 0 (simulator): channel 8 is not on the module, which "
         "has 8 channels\n"},
    {{"read", "2"}, std::string(simulator_line) + "pacsdk: slot 2: no module in this slot\n"},
    {{"watch", "0", "--interval", "0"},
     "pacsdk: --interval: Value 0 not in range 1 to 3600000; see pacsdk --help\n"},
    {{"watch", "0", "--count", "x"},
     "pacsdk: --count: x is not a whole number in decimal; see pacsdk --help\n"},
    {{"read", "0", "--timeout", "0x10"},
     "pacsdk: --timeout: 0x10 is not a whole number in decimal; see pacsdk --help\n"},
    {{"watch", "0", "--interval", "1e3"},
     "pacsdk: --interval: 1e3 is not a whole number in decimal; see pacsdk --help\n"},
    {{"scan", "rtu", "/dev/null", "--baud", "0x2580"},
     "pacsdk: --baud: 0x2580 is not a whole number in decimal; see pacsdk --help\n"},
    {{"scan", "tcp", "h", "--timeout", "+5"},
     "pacsdk: --timeout: +5 is not a whole number in decimal; see pacsdk --help\n"},
    {{"watch", "0", "1", "8"},
     std::string(simulator_line) + "pacsdk: slot 0 (simulator): channel 8 is not on the module, "
                                   "which has 8 channels\n"},
    {{"watch", "5"}, std::string(simulator_line) + "pacsdk: slot 5: no module in this slot\n"},
    {{"watch", "0", "1:2"},
     "pacsdk: CHANNEL: 1:2 follows a plain SLOT, whose other words are its channels; write every "
     "slot as SLOT:CHANNELS, such as 0:all 1:2; see pacsdk --help\n"},
    {{"watch", "0:1", "2"},
     "pacsdk: SLOT: 2 among several slots is written SLOT:CHANNELS, such as 2:all or 2:0,1; see "
     "pacsdk --help\n"},
    {{"watch", "0", "all"},
     "pacsdk: CHANNEL: all follows a plain SLOT, whose other words are its channels; write every "
     "slot as SLOT:CHANNELS, such as 0:all all; see pacsdk --help\n"},
    {{"watch", "all", "1:2"},
     "pacsdk: SLOT: all is every slot and takes no other word; see pacsdk --help\n"},
    {{"watch", "0:"},
     "pacsdk: CHANNEL: 0: names no channel; 0:all is every channel; see pacsdk "
     "--help\n"},
    {{"watch", "8:1"}, "pacsdk: SLOT: Value 8 not in range 0 to 7; see pacsdk --help\n"},
    {{"watch", "0x1"}, "pacsdk: SLOT: 0x1 is not a whole number in decimal; see pacsdk --help\n"},
    {{"watch", "0:1", "0:2"}, "pacsdk: SLOT: slot 0 is named twice; see pacsdk --help\n"},
    {{"watch", "0", "1", "1"}, "pacsdk: CHANNEL: 1 is named twice; see pacsdk --help\n"},
    {{"watch", "0:1,1-2"}, "pacsdk: CHANNEL: 1 is named twice; see pacsdk --help\n"},
    {{"watch", "0:3-1"},
     "pacsdk: CHANNEL: 3-1 is not a range A-B of channels 0 to 124 with A at "
     "most B; see pacsdk --help\n"},
    {{"watch", "0:125"},
     std::string(simulator_line) + "pacsdk: slot 0 (simulator): channel 125 is not on the module, "
                                   "which has 8 channels\n"},
    {{"watch", "0:0-125"},
     "pacsdk: CHANNEL: 0-125 is not a range A-B of channels 0 to 124 with A "
     "at most B; see pacsdk --help\n"},
    {{"watch", "0:1,,2"},
     "pacsdk: CHANNEL:  is not a whole number in decimal; see pacsdk --help\n"},
    {{"watch", "2:all"}, std::string(simulator_line) + "pacsdk: slot 2: no module in this slot\n"},
    {{"scan"}, "pacsdk: scan needs tcp or rtu; see pacsdk scan --help\n"},
    {{"scan", "udp", "h"},
     "pacsdk: The following arguments were not expected: h udp; see pacsdk --help\n"},
    {{"scan", "tcp", "h:0"},
     "pacsdk: h:0: not HOST, HOST:PORT or [IPV6]:PORT with a port of 1 to 65535\n"},
    {{"scan", "tcp", "h", "--units", "0-256"},
     "pacsdk: --units: 0-256 is not A-B or A with units 0 to 255 over TCP\n"},
    {{"scan", "rtu", "/dev/null", "--units", "1-2"}, "pacsdk: /dev/null: not a serial line\n"},
    {{"scan", "rtu", "/dev/nonexistent-tty"}, "pacsdk: /dev/nonexistent-tty: does not exist\n"},
    {{"scan", "tcp", "127.0.0.1:"},
     "pacsdk: 127.0.0.1:: not HOST, HOST:PORT or [IPV6]:PORT with a port of 1 to 65535\n"},
    {{"scan", "tcp", "[::1]:"},
     "pacsdk: [::1]:: not HOST, HOST:PORT or [IPV6]:PORT with a port of 1 to 65535\n"},
    {{"scan", "tcp", "h", "--units", "x"},
     "pacsdk: --units: x is not A-B or A with units 0 to 255 over TCP\n"},
    {{"scan", "tcp", "h", "--timeout", "0"},
     "pacsdk: --timeout: Value 0 not in range 1 to 60000; see pacsdk --help\n"},
    {{"scan", "tcp", "h", "--first-slot", "8"},
     "pacsdk: --first-slot: Value 8 not in range 0 to 7; see pacsdk --help\n"},
    {{"iio", "local:", "--first-slot", "-1"},
     "pacsdk: --first-slot: Value -1 not in range 0 to 7; see pacsdk --help\n"},
    {{"read", "0", "--key", "transport"},
     "pacsdk: --key transport: not KEY=VALUE, with a key of a slot's table\n"},
    {{"read", "0", "--key", "transport=simulator", "channels=0"},
     "pacsdk: --key channels=0: slot.0.channels: 0 is out of range 1 to 125\n"},
    {{"watch", "1", "--key", "transport=simulator", "channels=2", "speed=1"},
     "pacsdk: --key speed=1: slot.1.speed: unknown key\n"},
    {{"watch", "0:0", "1:0", "--key", "transport=simulator", "channels=2"},
     "pacsdk: --key gives the keys of one slot; name that slot alone\n"},
    {{"read", "0", "--timeout", "0"},
     "pacsdk: --timeout: Value 0 not in range 1 to 60000; see pacsdk --help\n"},
    {{"watch", "0", "--timeout", "0x10"},
     "pacsdk: --timeout: 0x10 is not a whole number in decimal; see pacsdk --help\n"},
    {{"check", "a", "--format", "csv"},
     "pacsdk: --format: csv not in {text,json}; see pacsdk --help\n"},
};

// The child inherits the environment of the test process, so setting the variable here is enough
// to reach it. The last argument 1 replaces a value already set where the tests are run, which
// could otherwise name a real backplane file and change the expected lines. Nothing sets it back,
// so it also holds for tests that run later in the same process.
class Usage : public ::testing::TestWithParam<BadUsage>
{
protected:
    // The simulated backplane.
    void SetUp() override { setenv("PACSDK_CONFIG", "", 1); }
};

// Runs once for each row of bad_usages. A crash or a hang fails the first check as well, since
// run_tool then gives -1 or -2 instead of 2.
TEST_P(Usage, IsOneLineAndExitCodeTwo)
{
    const ToolRun run = run_tool(GetParam().arguments);
    EXPECT_EQ(run.exit_code, 2);
    // Compared as a whole, so a second message, a missing line end or a simulator line that comes
    // too early or not at all fails the row.
    EXPECT_EQ(run.err, GetParam().line);
    // A script that reads standard output must not find an error message among its data.
    EXPECT_EQ(run.out, "");
}

// GoogleTest numbers the cases by their place in the table, from 0:
// Bad/Usage.IsOneLineAndExitCodeTwo/1 is the row for frob. A row added in the middle moves the
// numbers of those after it.
INSTANTIATE_TEST_SUITE_P(Bad, Usage, ::testing::ValuesIn(bad_usages));

// A command line that asks for help, and the usage line that its page must hold.
struct Help {
    std::vector<std::string> arguments;
    // Kept without line ends; the test adds one on each side.
    std::string first_line_of_usage;
};

// The usage line of scan on its own is not among these; its page is checked for the list of
// commands in SaysCommands.
const std::vector<Help> helps = {
    {{"--help"}, "Usage: pacsdk [OPTIONS] [COMMAND]"},
    {{"check", "--help"}, "Usage: pacsdk check [OPTIONS] [FILE...]"},
    {{"read", "--help"}, "Usage: pacsdk read [OPTIONS] SLOT [CHANNEL]"},
    {{"watch", "--help"}, "Usage: pacsdk watch [OPTIONS] SLOT..."},
    {{"scan", "tcp", "--help"}, "Usage: pacsdk scan tcp [OPTIONS] ADDRESS"},
    {{"scan", "rtu", "--help"}, "Usage: pacsdk scan rtu [OPTIONS] DEVICE"},
};

TEST(Help, IsWrittenForTheToolAndEachCommand)
{
    // All rows share one test, so the checks are EXPECT and a failed row does not hide the ones
    // after it.
    for (const Help& help : helps) {
        const ToolRun run = run_tool(help.arguments);
        EXPECT_EQ(run.exit_code, 0) << help.first_line_of_usage;
        // The line ends on both sides make this match a whole line: an argument added after SLOT
        // [CHANNEL] would fail it. The one in front also means that some text must come before the
        // usage line.
        EXPECT_NE(run.out.find("\n" + help.first_line_of_usage + "\n"), std::string::npos)
            << run.out;
        // Empty also means no simulator line, so help has to be answered without reading a
        // backplane.
        EXPECT_EQ(run.err, "");
    }
}

// Help names the tool's commands as the manual does.
TEST(Help, SaysCommands)
{
    // These two pages list further commands: those of the tool, and tcp and rtu under scan.
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{"--help"}, {"scan", "--help"}}) {
        const ToolRun run = run_tool(arguments);
        EXPECT_NE(run.out.find("\nCommands:\n"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("Every number is a whole number in decimal"), std::string::npos)
            << run.out;
        // Left without its first letter, the word is found with a capital or a small s.
        EXPECT_EQ(run.out.find("ubcommand"), std::string::npos) << run.out;
    }
}

// A word that names another command is the first command's own: check takes it as its file.
TEST(CommandWords, AreTheCommandsOwnArguments)
{
    for (const char* word : {"read", "scan", "watch"}) {
        const ToolRun run = run_tool({"check", word});
        // Bad usage ends with 2 as well, so the code alone does not show how the word was taken;
        // the first line of the output does.
        EXPECT_EQ(run.exit_code, 2) << word;
        // rfind from position 0 can match only at the very start, so 0 means that the output
        // begins with this line. For read that is "file: read (named on the command line)".
        EXPECT_EQ(run.out.rfind("file: " + std::string(word) + " (named on the command line)\n", 0),
                  0u)
            << run.out;
    }
}

TEST(Version, IsTheProjectsVersion)
{
    const ToolRun run = run_tool({"--version"});
    EXPECT_EQ(run.exit_code, 0);
    // PROJECT_VERSION joins the literals on either side, so the build must define it as a quoted
    // string. With "1.2.3" the output has to be exactly "pacsdk 1.2.3" and a line end.
    EXPECT_EQ(run.out, "pacsdk " PROJECT_VERSION "\n");
}

} // namespace
