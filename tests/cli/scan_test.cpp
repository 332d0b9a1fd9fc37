// pacsdk scan: exactly the units that the test server serves answer, over TCP and on a serial
// line, each with a [slot.N] table that the backplane file accepts; a unit range or device
// that cannot be scanned is bad usage.
#include "backplane_file.h"
#include "modbus_server.h"
#include "output_text.h"
#include "test_units.h"
#include "tool_run.h"

#include <gtest/gtest.h>

#include <ostream>
#include <regex>
#include <set>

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
    const std::regex found("^# unit (\\d+) answers with ");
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
