// pacsdk watch: one row per poll with its UTC time and the controller, flushed as it comes, the
// values of one or several slots labelled with their channels' names and units, a failed read
// as its slot's reason in the row, an overrun told as such, and a summary on standard error at
// the end, whether the count or a signal ends it.
#include "backplane_file.h"
#include "modbus_server.h"
#include "output_text.h"
#include "test_units.h"
#include "tool_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <regex>
#include <sstream>

namespace
{

// Runs the tool's watch command and compares its exit code, standard output and standard error
// with exact text or whole-line patterns. The simulated tests rely on fixed values, so each
// expected number can be written out. The Modbus tests first write a backplane file that points at
// a test server, then run the tool against it, once over TCP and once over RTU. The servers are
// shared by the tests of that suite and started on first use. Expected rows are built around this
// time pattern, which callers put in the first capture group.
const std::string utc_time = R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)";

// Every line matches the pattern, and the times that open them increase.
void expect_rows(const std::vector<std::string>& rows, const std::string& pattern)
{
    // Empty at first, so the first row's time compares greater. Plain string order is time order
    // here, because the fields have fixed widths, run from year to millisecond and are all in UTC.
    std::string earlier;
    for (const std::string& row : rows) {
        std::smatch found;
        // The whole line must match, not just a part of it. A failed ASSERT leaves only this
        // helper: the calling test goes on with its remaining checks.
        ASSERT_TRUE(std::regex_match(row, found, std::regex(pattern))) << row;
        // Strictly greater, so two rows stamped with the same millisecond fail. The callers keep
        // polls at least 50 ms apart.
        EXPECT_GT(found[1].str(), earlier);
        earlier = found[1].str();
    }
}

class WatchSimulated : public ::testing::Test
{
protected:
    // The last argument replaces a value inherited from the environment, so the results do not
    // depend on the settings of whoever runs the tests.
    void SetUp() override { setenv("PACSDK_CONFIG", "", 1); }
};

TEST_F(WatchSimulated, CountRowsWithIncreasingTimesAndTheSummary)
{
    const ToolRun run = run_tool({"watch", "4", "--count", "5", "--interval", "100"});
    EXPECT_EQ(run.exit_code, 0);
    const std::vector<std::string> lines = lines_of(run.out);
    // A header and five rows. This has to stop the test on a mismatch, since the lines below index
    // the header and step past it.
    ASSERT_EQ(lines.size(), 6u) << run.out;
    EXPECT_EQ(lines[0], "time,controller,slot 4 channel 0,slot 4 channel 1,slot 4 channel 2,"
                        "slot 4 channel 3,slot 4 status,overran");
    // The simulated values in these tests all fit 100 * slot - 5 + 1.25 * channel: slot 4 channel
    // 0 gives 400 - 5 = 395, and channel 3 gives 395 + 3.75 = 398.75.
    expect_rows({lines.begin() + 1, lines.end()},
                "(" + utc_time + ")," + host_name() + ",395,396.25,397.5,398.75,simulated,false");
    // Compared whole, so any extra line on standard error fails the test. With a single slot
    // watched, the summary names channels without their slot.
    EXPECT_EQ(run.err, std::string(simulator_line) +
                           "pacsdk: 5 polls, 0 failed, 0 overran\n"
                           "pacsdk: channel 0: minimum 395, maximum 395, mean 395\n"
                           "pacsdk: channel 1: minimum 396.25, maximum 396.25, mean 396.25\n"
                           "pacsdk: channel 2: minimum 397.5, maximum 397.5, mean 397.5\n"
                           "pacsdk: channel 3: minimum 398.75, maximum 398.75, mean 398.75\n");
}

// A slot of the command line is watched with no file read: no line about the file in force.
TEST_F(WatchSimulated, WatchesASlotOfTheCommandLine)
{
    // Slot 2 has no module on the simulated backplane, as the test of "all" shows, so these keys
    // alone define it. Channel 1 is the last of its two channels and reads 200 - 5 + 1.25 =
    // 196.25.
    const ToolRun run = run_tool({"watch", "2", "1", "--key", "transport=simulator", "channels=2",
                                  "--count", "2", "--interval", "100"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    const std::vector<std::string> lines = lines_of(run.out);
    ASSERT_EQ(lines.size(), 3u) << run.out;
    expect_rows({lines.begin() + 1, lines.end()},
                "(" + utc_time + ")," + host_name() + ",196.25,simulated,false");
    // Only the start is compared; the channel's own summary line follows it. The definition is
    // echoed first, in the form a backplane file takes.
    EXPECT_TRUE(run.err.starts_with("# slot 2 as the command line gives it, for the backplane "
                                    "file:\n[slot.2]\ntransport = \"simulator\"\nchannels = 2\n"
                                    "pacsdk: 2 polls, 0 failed, 0 overran\n"))
        << run.err;
}

TEST_F(WatchSimulated, JsonLinesOfTheChannelsAsked)
{
    const ToolRun run =
        run_tool({"watch", "0", "7", "1", "--count", "3", "--interval", "100", "--format", "json"});
    EXPECT_EQ(run.exit_code, 0);
    const std::vector<std::string> lines = lines_of(run.out);
    // Three polls give three lines: the JSON form has no header, so every line goes to the row
    // check.
    ASSERT_EQ(lines.size(), 3u) << run.out;
    // The values keep the order asked, channel 7 before channel 1. The raw strings need the
    // delimiter "re" because the pattern itself contains a parenthesis followed by a quote, which
    // would end a plain raw string.
    expect_rows(lines, R"re(\{"time":"()re" + utc_time + R"re()","controller":")re" + host_name() +
                           R"re(","slots":\[\{"slot":0,"simulated":true,"values":\[)re"
                           R"re(\{"channel":7,"name":"7","unit":"","value":3.75\},)re"
                           R"re(\{"channel":1,"name":"1","unit":"","value":-3.75\}\]\}\],)re"
                           R"re("overran":false\})re");
}

struct Spelling {
    // Each element is one argument. Without a colon the first word is the slot and the rest are
    // its channels; with a colon every word is a slot with its own list, where "3:0-1,31" means
    // channels 0, 1 and 31 of slot 3.
    std::vector<std::string> words;
    // The CSV header's columns after time and controller.
    std::string columns;
};

// The one spelling of slots and channels, read on the simulated backplane.
const std::vector<Spelling> spellings = {
    {{"0", "1", "2"}, "slot 0 channel 1,slot 0 channel 2,slot 0 status"},
    {{"6:7"}, "slot 6 channel 7,slot 6 status"},
    {{"4:all", "0:6,1"},
     "slot 4 channel 0,slot 4 channel 1,slot 4 channel 2,slot 4 channel 3,slot 4 status,"
     "slot 0 channel 6,slot 0 channel 1,slot 0 status"},
    {{"3:0-1,31", "1:15"},
     "slot 3 channel 0,slot 3 channel 1,slot 3 channel 31,slot 3 status,slot 1 channel 15,"
     "slot 1 status"},
};

TEST_F(WatchSimulated, TakesSlotsAndChannelsInTheOneSpelling)
{
    for (const Spelling& spelling : spellings) {
        // The options go before the slots here and after them in the other tests, so both orders
        // are covered.
        std::vector<std::string> arguments = {"watch", "--count", "1"};
        arguments.insert(arguments.end(), spelling.words.begin(), spelling.words.end());
        const ToolRun run = run_tool(arguments);
        EXPECT_EQ(run.exit_code, 0) << run.err;
        const std::vector<std::string> lines = lines_of(run.out);
        ASSERT_EQ(lines.size(), 2u) << run.out;
        EXPECT_EQ(lines[0], "time,controller," + spelling.columns + ",overran");
    }
}

TEST_F(WatchSimulated, AllIsEverySlotWithAModuleInOneRow)
{
    const ToolRun run = run_tool({"watch", "all", "--count", "2", "--interval", "100"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    const std::vector<std::string> lines = lines_of(run.out);
    ASSERT_EQ(lines.size(), 3u) << run.out;
    for (const char* status :
         {"slot 0 status", "slot 1 status", "slot 3 status", "slot 4 status", "slot 6 status"})
        EXPECT_NE(lines[0].find(status), std::string::npos) << status;
    // An empty slot gets no column at all, rather than an empty one.
    EXPECT_EQ(lines[0].find("slot 2"), std::string::npos);
    // 8 + 16 + 32 + 4 + 8 values and five statuses in each row, after its time and controller.
    EXPECT_EQ(std::count(lines[1].begin(), lines[1].end(), ','), 2 + 68 + 5);
    // With several slots the summary lines name the slot too. The value is 600 - 5 + 7 * 1.25 =
    // 603.75.
    EXPECT_NE(run.err.find("pacsdk: slot 6 channel 7: minimum 603.75"), std::string::npos)
        << run.err;
}

TEST_F(WatchSimulated, ANumberWithALeadingZeroIsDecimal)
{
    // Read as octal, 010 would be channel 8 with the value 305; decimal 10 gives 300 - 5 + 12.5 =
    // 307.5, and the header names the channel as well.
    const ToolRun run = run_tool({"watch", "03", "010", "--count", "2", "--interval", "0100"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    const std::vector<std::string> lines = lines_of(run.out);
    ASSERT_EQ(lines.size(), 3u) << run.out;
    EXPECT_EQ(lines[0], "time,controller,slot 3 channel 10,slot 3 status,overran");
    expect_rows({lines.begin() + 1, lines.end()},
                "(" + utc_time + ")," + host_name() + ",307.5,simulated,false");
}

struct Stop {
    int signal;
    // A long one shows that the signal ends the wait for the next poll at once.
    std::string interval_ms;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Stop.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const Stop& stop, std::ostream* out)
{
    *out << strsignal(stop.signal) << " with --interval " << stop.interval_ms;
}

// WithParamInterface adds the parameter alone. TestWithParam would bring in a second Test base
// beside the one WatchSimulated already has.
class WatchStopped : public WatchSimulated, public ::testing::WithParamInterface<Stop>
{
};

TEST_P(WatchStopped, EndsCleanlyWithTheSummary)
{
    // No count is given, so only the signal ends the run.
    const ToolRun run =
        run_tool_until_signal({"watch", "6", "0", "--interval", GetParam().interval_ms},
                              std::chrono::milliseconds(300), GetParam().signal);
    EXPECT_EQ(run.exit_code, 0);
    const std::vector<std::string> lines = lines_of(run.out);
    // How many rows come before the signal depends on timing, so only the header and one row are
    // required. With an interval of 60000 ms the second poll would be a minute away.
    ASSERT_GE(lines.size(), 2u) << run.out;
    expect_rows({lines.begin() + 1, lines.end()},
                "(" + utc_time + ")," + host_name() + ",595,simulated,false");
    // The poll count is taken from the rows printed, so a poll that is counted but not shown, or
    // shown but not counted, fails here.
    EXPECT_EQ(run.err, std::string(simulator_line) + "pacsdk: " + std::to_string(lines.size() - 1) +
                           " polls, 0 failed, 0 overran\n"
                           "pacsdk: channel 0: minimum 595, maximum 595, mean 595\n");
}

INSTANTIATE_TEST_SUITE_P(Signals, WatchStopped,
                         ::testing::Values(Stop{SIGINT, "100"}, Stop{SIGTERM, "100"},
                                           Stop{SIGINT, "60000"}, Stop{SIGTERM, "60000"}));

using namespace test_units;

// The parameter is the transport, "tcp" or "rtu". It selects the server, the link settings in the
// backplane file and the wording expected in failure lines.
class WatchModbus : public ::testing::TestWithParam<std::string>
{
protected:
    // Ends the servers once the suite's last test is done, instead of leaving them to the
    // destruction of static objects at program exit.
    static void TearDownTestSuite() { servers.clear(); }

    ModbusServer& server()
    {
        // A reference into the map: the first use of a transport inserts a null pointer, and the
        // assignment below fills that same entry, so later tests with this parameter reuse the
        // server.
        std::unique_ptr<ModbusServer>& server = servers[GetParam()];
        if (!server)
            server = std::make_unique<ModbusServer>(GetParam());
        return *server;
    }

    std::string link()
    {
        // The server's address is a port number for TCP, written bare, and a device path for RTU,
        // which needs quotes.
        return GetParam() == "tcp"
                   ? "transport = \"tcp\"\nhost = \"127.0.0.1\"\nport = " + server().address() +
                         "\n"
                   : "transport = \"rtu\"\ndevice = \"" + server().address() + "\"\nbaud = 19200\n";
    }

    // How the failure lines name the test server's unit.
    std::string where(int unit)
    {
        return (GetParam() == "tcp" ? "tcp 127.0.0.1:" : "rtu ") + server().address() + " unit " +
               std::to_string(unit);
    }

    static std::map<std::string, std::unique_ptr<ModbusServer>> servers;
};

std::map<std::string, std::unique_ptr<ModbusServer>> WatchModbus::servers;

TEST_P(WatchModbus, AFailedPollIsARowWithItsReasonAndPollingGoesOn)
{
    const BackplaneFile file(modbus_slot(0, link(), beside_faults) +
                             modbus_slot(1, link(), exception));
    // Slot 1 of the same file fails when read, yet this run exits with 0: only the slots asked for
    // count. With no channels named, all four are shown.
    const ToolRun good = run_tool({"watch", "0", "--count", "2", "--interval", "50"});
    EXPECT_EQ(good.exit_code, 0) << good.err;
    const std::vector<std::string> good_lines = lines_of(good.out);
    ASSERT_EQ(good_lines.size(), 3u) << good.out;
    // The empty field before the overrun is the status: a good read of a real module leaves it
    // blank, where a simulated one says so.
    expect_rows({good_lines.begin() + 1, good_lines.end()},
                "(" + utc_time + ")," + host_name() + ",0.5,1.5,2.5,3.5,,false");
    const ToolRun failing = run_tool({"watch", "1", "0", "--count", "3", "--interval", "50"});
    EXPECT_EQ(failing.exit_code, 1);
    const std::vector<std::string> lines = lines_of(failing.out);
    ASSERT_EQ(lines.size(), 4u) << failing.out;
    // The failed slot keeps its columns, with the value empty and the reason in the status. The
    // parentheses are escaped because this is a regular expression.
    expect_rows({lines.begin() + 1, lines.end()},
                "(" + utc_time + ")," + host_name() + ",,slot 1 \\(" + where(exception.unit) +
                    "\\): exception 4: server device failure,false");
    EXPECT_NE(failing.err.find("pacsdk: 3 polls, 3 failed, 0 overran\n"
                               "pacsdk: channel 0: no value\n"),
              std::string::npos)
        << failing.err;
}

// A unit that fails every other poll: the rows go on with values, and one failed poll of the
// run is enough for exit code 1.
TEST_P(WatchModbus, APollThatFailedAmongGoodOnesIsExitCodeOne)
{
    const BackplaneFile file(modbus_slot(0, link(), every_other));
    const ToolRun run = run_tool({"watch", "0", "0", "--count", "2", "--interval", "250"});
    EXPECT_EQ(run.exit_code, 1);
    const std::vector<std::string> lines = lines_of(run.out);
    ASSERT_EQ(lines.size(), 3u) << run.out;
    // Compared as plain text by ends_with, so the parentheses are not escaped as they are in the
    // row patterns.
    const std::string failed =
        "slot 0 (" + where(every_other.unit) + "): exception 4: server device failure";
    // Comparing two booleans for inequality means exactly one of the rows is the good one. Which
    // one comes first is left open.
    EXPECT_NE(lines[1].ends_with(",0,,false"), lines[2].ends_with(",0,,false")) << run.out;
    EXPECT_NE(lines[1].ends_with(failed + ",false"), lines[2].ends_with(failed + ",false"))
        << run.out;
    EXPECT_NE(run.err.find("pacsdk: 2 polls, 1 failed, 0 overran\n"
                           "pacsdk: channel 0: minimum 0, maximum 0, mean 0\n"),
              std::string::npos)
        << run.err;
}

TEST_P(WatchModbus, APollLongerThanItsIntervalIsAnOverrunAndTheNextIsNotQueued)
{
    // The timeout of 120 ms is longer than the 50 ms interval, so every poll overruns.
    const BackplaneFile file(modbus_slot(0, link(), stall, "timeout_ms = 120\n"));
    const auto started = std::chrono::steady_clock::now();
    const ToolRun run = run_tool({"watch", "0", "0", "--count", "3", "--interval", "50"});
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(run.exit_code, 1);
    const std::vector<std::string> lines = lines_of(run.out);
    ASSERT_EQ(lines.size(), 4u) << run.out;
    expect_rows({lines.begin() + 1, lines.end()},
                "(" + utc_time + ")," + host_name() + ",,slot 0 \\(" + where(stall.unit) +
                    "\\): timeout after 120 ms waiting for the answer,true");
    EXPECT_NE(run.err.find("pacsdk: 3 polls, 3 failed, 3 overran\n"), std::string::npos) << run.err;
    // Three polls of 120 ms, each starting at the next 50 ms after the last: not at once.
    EXPECT_GE(took, std::chrono::milliseconds(3 * 120 + 2 * 30));
}

TEST_P(WatchModbus, ASecondStopEndsAtOnceWithTheSummarySoFar)
{
    const BackplaneFile file(modbus_slot(0, link(), stall, "timeout_ms = 5000\n"));
    // The first stop comes during the first poll, which waits out its timeout; the second does
    // not wait for it, so that poll is not in the summary.
    const ToolRun run =
        run_tool_until_signal({"watch", "0", "0"}, std::chrono::milliseconds(300), SIGINT, 2);
    EXPECT_EQ(run.exit_code, 0);
    // The header is out before the first poll ends, and the abandoned poll leaves no row.
    EXPECT_EQ(run.out, "time,controller,slot 0 channel 0,slot 0 status,overran\n");
    // The abandoned poll counts neither as a poll nor as a failure, which agrees with the exit
    // code of 0.
    EXPECT_EQ(run.err, "pacsdk: 0 polls, 0 failed, 0 overran\npacsdk: channel 0: no value\n");
}

// Said once for the whole run, whatever the polls and channels that give one.
TEST_P(WatchModbus, AFloatNoInputGivesIsSaidOnceForTheRun)
{
    // A copy with only the format changed: the server's unit stays as it is, while the file tells
    // the tool to read its words in another order.
    TestUnit cdab_read_as_abcd = float32_cdab;
    cdab_read_as_abcd.format = "float32_abcd";
    const BackplaneFile file(modbus_slot(2, link(), cdab_read_as_abcd));
    const ToolRun run = run_tool({"watch", "2", "3", "0", "--count", "3", "--interval", "250"});
    // A doubtful value is a warning, not a failed poll, so the exit code stays 0.
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(lines_of(run.out).size(), 4u) << run.out;
    // The summary must follow the warning directly, so a repeat for a later poll or for the other
    // channel would break the match.
    EXPECT_TRUE(run.err.starts_with(
        "pacsdk: slot 2 channel 3: 1.9336155e-19 is no value an analog input gives; the word "
        "order (format = \"float32_abcd\") or first_register may be wrong: see pacsdk read 2 "
        "--raw\npacsdk: 3 polls, 0 failed, 0 overran\n"))
        << run.err;
}

// Several slots in one process: one row per poll with each slot's values or failure, each
// channel labelled as the file names it, the file's controller in every row.
TEST_P(WatchModbus, SeveralSlotsInOneRowWithTheFilesLabels)
{
    // The controller comes before the slots because in TOML a key written after a table header
    // belongs to that table.
    const BackplaneFile file("controller = \"press-3\"\n" +
                             modbus_slot(0, link(), beside_faults,
                                         "names = [\"inlet\", \"outlet\", \"tank\", \"return\"]\n"
                                         "units = [\"bar\", \"bar\", \"m\", \"bar\"]\n") +
                             modbus_slot(1, link(), exception));
    const ToolRun run = run_tool({"watch", "0:2,0", "1:0", "--count", "2", "--interval", "250"});
    EXPECT_EQ(run.exit_code, 1) << run.err;
    const std::vector<std::string> lines = lines_of(run.out);
    ASSERT_EQ(lines.size(), 3u) << run.out;
    // The columns follow the order asked, channel 2 before channel 0. Slot 1 has no names in the
    // file, so its label ends at the channel number.
    EXPECT_EQ(lines[0], "time,controller,slot 0 channel 2 tank (m),slot 0 channel 0 inlet (bar),"
                        "slot 0 status,slot 1 channel 0,slot 1 status,overran");
    // After 2.5 and 0.5 come slot 0's blank status and slot 1's blank value, then slot 1's reason.
    // The file's controller stands where the other tests expect the host name.
    expect_rows({lines.begin() + 1, lines.end()},
                "(" + utc_time + "),press-3,2.5,0.5,,,slot 1 \\(" + where(exception.unit) +
                    "\\): exception 4: server device failure,false");
    // One failing slot makes the whole poll failed, yet slot 0's values still enter its
    // statistics. The summary gives the channel's name without its unit.
    EXPECT_NE(run.err.find("pacsdk: 2 polls, 2 failed, 0 overran\n"
                           "pacsdk: slot 0 channel 2 tank: minimum 2.5, maximum 2.5, mean 2.5\n"
                           "pacsdk: slot 0 channel 0 inlet: minimum 0.5, maximum 0.5, mean 0.5\n"
                           "pacsdk: slot 1 channel 0: no value\n"),
              std::string::npos)
        << run.err;
    const ToolRun json = run_tool({"watch", "0:3", "1:0", "--count", "1", "--format", "json"});
    // In JSON a failed slot has "failure" in place of "values". The text compared stops at the
    // parenthesis, since what follows differs by transport.
    EXPECT_NE(json.out.find(R"("controller":"press-3","slots":[{"slot":0,"simulated":false,)"
                            R"("values":[{"channel":3,"name":"return","unit":"bar","value":3.5}]},)"
                            R"({"slot":1,"simulated":false,"failure":"slot 1 ()"),
              std::string::npos)
        << json.out;
}

INSTANTIATE_TEST_SUITE_P(Transports, WatchModbus, ::testing::Values("tcp", "rtu"));

} // namespace
