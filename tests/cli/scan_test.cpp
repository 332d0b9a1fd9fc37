// pacsdk scan: exactly the units that the test server serves answer, over TCP and on a serial
// line, each with a [slot.N] table that the backplane file accepts; a unit range or device
// that cannot be scanned is bad usage.
#include "backplane_file.h"
#include "closing_gateway.h"
#include "loopback.h"
#include "modbus_server.h"
#include "output_text.h"
#include "peers/raw_rtu_device.h"
#include "test_units.h"
#include "tool_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <regex>
#include <set>
#include <thread>
#include <unistd.h>

namespace
{

using namespace test_units;

// Every unit that answers with registers or with an exception, except those whose exception
// says that a gateway has no such unit or no path to it.
std::set<int> answering_units(int first, int last)
{
    const std::set<std::string> answering = {"", "exception", "every_other"};
    std::set<int> units;
    for (const TestUnit* unit : served) {
        const bool answers = answering.contains(unit->fault);
        if (answers && unit->unit >= first && unit->unit <= last)
            units.insert(unit->unit);
    }
    return units;
}

std::set<int> units_in(const std::string& out)
{
    std::set<int> units;
    const std::regex found("^# unit (\\d+) answers ");
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_search(line, match, found))
            units.insert(std::stoi(match[1]));
    }
    return units;
}

struct ScanCase {
    std::string transport;
    int first;
    int last;
    // How --units says it.
    std::string units;
};

void PrintTo(const ScanCase& scan, std::ostream* out)
{
    *out << scan.transport << " --units " << scan.units;
}

class Scan : public ::testing::TestWithParam<ScanCase>
{
protected:
    static void TearDownTestSuite() { servers.clear(); }

    ModbusServer& server()
    {
        std::unique_ptr<ModbusServer>& server = servers[GetParam().transport];
        if (!server)
            server = std::make_unique<ModbusServer>(GetParam().transport);
        return *server;
    }

    static std::map<std::string, std::unique_ptr<ModbusServer>> servers;
};

std::map<std::string, std::unique_ptr<ModbusServer>> Scan::servers;

TEST_P(Scan, FindsExactlyTheUnitsServedWithTablesTheFileAccepts)
{
    const ScanCase& scan = GetParam();
    const std::string& units = scan.units;
    // Long enough for pymodbus on a loaded machine, so that a unit missed is a fault.
    const std::string timeout = "300";
    const ToolRun run = scan.transport == "tcp"
                            ? run_tool({"scan", "tcp", "127.0.0.1:" + server().address(), "--units",
                                        units, "--timeout", timeout})
                            : run_tool({"scan", "rtu", server().address(), "--baud", "19200",
                                        "--units", units, "--timeout", timeout});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(units_in(run.out), answering_units(scan.first, scan.last)) << run.out;
    EXPECT_NE(run.out.find("# unit 23 answers with exception 4: server device failure\n"),
              std::string::npos)
        << run.out;
    // What it wrote is a backplane file as it stands.
    const BackplaneFile file(run.out);
    const ToolRun check = run_tool({"check"});
    EXPECT_EQ(check.exit_code, 0) << check.out;
}

// The slot of the table that the scan wrote for a unit.
std::string slot_of_unit(const std::string& out, int unit)
{
    const std::regex table("# unit " + std::to_string(unit) + " answers[^\n]*\n\\[slot\\.(\\d)\\]");
    std::smatch match;
    return std::regex_search(out, match, table) ? match[1].str() : "";
}

struct FoundUnit {
    int unit;
    std::string comment;
    // The lines of its table from its unit on.
    std::string table;
    // What reading channel 0 of that table gives; empty where there is nothing to read.
    std::string read;
};

// Which table answered, and a table that reads it in the word order that gives a plausible float.
const std::vector<FoundUnit> found_units = {
    {1, "# unit 1 answers from input and holding registers",
     "unit = 1\nformat = \"float32_abcd\"  # registers 0 and 1 read 1.5 so; the module's manual "
     "tells its format and channels\nchannels = 1\n",
     "channel 0: 1.5\n"},
    {2, "# unit 2 answers from input and holding registers",
     "unit = 2\nformat = \"float32_cdab\"  # registers 0 and 1 read 1.5 so; the module's manual "
     "tells its format and channels\nchannels = 1\n",
     "channel 0: 1.5\n"},
    {18,
     "# unit 18 answers from holding registers; input registers: exception 2: illegal data "
     "address",
     "unit = 18\nregisters = \"holding\"\nformat = \"float32_cdab\"  # registers 0 and 1 read "
     "304.25 so; the module's manual tells its format and channels\nchannels = 1\n",
     "channel 0: 304.25\n"},
};

TEST_P(Scan, SaysWhichRegisterTableAnsweredWithATableThatReadsIt)
{
    const ScanCase& scan = GetParam();
    const auto scan_units = [&](const std::string& units, const std::string& first_slot) {
        return scan.transport == "tcp"
                   ? run_tool({"scan", "tcp", "127.0.0.1:" + server().address(), "--units", units,
                               "--timeout", "300", "--first-slot", first_slot})
                   : run_tool({"scan", "rtu", server().address(), "--baud", "19200", "--units",
                               units, "--timeout", "300", "--first-slot", first_slot});
    };
    ToolRun run = scan_units("1-2", "0");
    const ToolRun appended = scan_units("18", "2");
    run.out += appended.out;
    EXPECT_EQ(appended.exit_code, 0) << appended.err;
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const BackplaneFile file(run.out);
    for (const FoundUnit& found : found_units) {
        EXPECT_NE(run.out.find(found.comment + "\n[slot."), std::string::npos) << run.out;
        EXPECT_NE(run.out.find(found.table), std::string::npos) << run.out;
        const ToolRun read = run_tool({"read", slot_of_unit(run.out, found.unit), "0"});
        EXPECT_EQ(read.exit_code, 0) << read.err;
        EXPECT_EQ(read.out, found.read);
    }
}

// The test server's unit that drops the connection closes its serial line for good, so the
// serial scans start after it. A range of one unit, and one whose last unit answers.
INSTANTIATE_TEST_SUITE_P(Transports, Scan,
                         ::testing::Values(ScanCase{"tcp", 0, 40, "0-40"},
                                           ScanCase{"rtu", 23, 40, "23-40"},
                                           ScanCase{"tcp", 23, 23, "23"},
                                           ScanCase{"rtu", 23, 23, "23-23"},
                                           ScanCase{"tcp", 20, 26, "20-26"}));

TEST(ScanTcp, AGatewayWithNoUnitFoundIsExitCodeOne)
{
    ModbusServer server("tcp");
    const ToolRun run =
        run_tool({"scan", "tcp", "127.0.0.1:" + server.address(), "--units", "200-203"});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.out, "# 0 of 4 units answer\n");
}

// A gateway that closes its connection after each answer, as some do, is connected afresh for
// each unit, as a read does it.
TEST(ScanTcp, AGatewayThatClosesAfterEachAnswerHasEveryUnitFound)
{
    for (const ClosingGateway::Close close :
         {ClosingGateway::Close::fin, ClosingGateway::Close::reset}) {
        const ClosingGateway gateway(close);
        const ToolRun run = run_tool({"scan", "tcp", "127.0.0.1:" + std::to_string(gateway.port()),
                                      "--units", "1-5", "--timeout", "300"});
        EXPECT_EQ(run.exit_code, 0) << run.err;
        EXPECT_EQ(units_in(run.out), (std::set<int>{1, 2, 3, 4, 5})) << run.out;
    }
}

// Nothing reached at all is the library's line, not a live gateway with no units.
TEST(ScanTcp, AGatewayThatCannotBeReachedIsTheLibrarysLine)
{
    const std::string port = std::to_string(free_loopback_port());
    const ToolRun run = run_tool({"scan", "tcp", "127.0.0.1:" + port, "--units", "1-3"});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "pacsdk: tcp 127.0.0.1:" + port + ": cannot connect: Connection refused\n");
}

// A serial device that goes away mid-scan (an adapter pulled out): the units after it were
// never asked, and the scan says so rather than count them absent.
TEST(ScanRtu, ALineThatGoesAwayMidScanIsSaid)
{
    auto device = std::make_unique<RawRtuDevice>(Misbehaviour::none);
    const std::string link =
        (std::filesystem::temp_directory_path() / ("scan-line-" + std::to_string(getpid())))
            .string();
    ASSERT_EQ(symlink(device->path().c_str(), link.c_str()), 0);
    ToolRun run;
    std::thread scan([&] {
        run = run_tool({"scan", "rtu", link, "--baud", "19200", "--timeout", "100"});
    });
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (device->requests() < 3 && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    unlink(link.c_str());
    device.reset();
    scan.join();
    EXPECT_EQ(run.exit_code, 1) << run.out;
    EXPECT_TRUE(std::regex_match(
        run.err,
        std::regex("pacsdk: rtu " + link + ": the line went away at unit \\d+: [^\\n]+\\n")))
        << run.err;
    EXPECT_EQ(run.out.find(" units answer"), std::string::npos) << run.out;
}

// Tables numbered from the slot asked, those past slot 7 commented out, and the slot after them
// named, so that a second listing appends to the file without a table given twice.
TEST(ScanTcp, NumbersItsTablesFromTheFirstSlotAsked)
{
    ModbusServer server("tcp");
    const struct {
        std::string first_slot;
        std::vector<std::string> headers;
        std::string last_line;
    } rows[] = {
        {"0",
         {"[slot.0]", "[slot.1]", "[slot.2]"},
         "# the next free slot is 3: --first-slot 3 numbers another listing from it\n"},
        {"5", {"[slot.5]", "[slot.6]", "[slot.7]"}, "# the tables reach slot 7, the last\n"},
        {"6", {"[slot.6]", "[slot.7]", "# [slot.N]"}, "# the tables reach slot 7, the last\n"},
    };
    for (const auto& row : rows) {
        const ToolRun run = run_tool({"scan", "tcp", "127.0.0.1:" + server.address(), "--units",
                                      "1-3", "--timeout", "300", "--first-slot", row.first_slot});
        EXPECT_EQ(run.exit_code, 0) << run.err;
        std::vector<std::string> headers;
        std::istringstream lines(run.out);
        for (std::string line; std::getline(lines, line);) {
            if (line.starts_with("[slot.") || line == "# [slot.N]")
                headers.push_back(line);
        }
        EXPECT_EQ(headers, row.headers) << run.out;
        EXPECT_TRUE(run.out.ends_with(row.last_line)) << run.out;
        const BackplaneFile file(run.out);
        EXPECT_EQ(run_tool({"check"}).exit_code, 0) << run.out;
    }
}

} // namespace
