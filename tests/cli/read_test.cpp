// pacsdk read: values in the shortest text that reads back as the same float, what each was
// made of with --raw, in text, CSV and JSON, and exit code 1 with the library's line when the
// read fails; on the simulator and on the test server over TCP and a serial line.
#include "backplane_file.h"
#include "modbus_server.h"
#include "output_text.h"
#include "test_units.h"
#include "tool_run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>

namespace
{

struct Output {
    std::vector<std::string> arguments;
    std::string out;
    // On standard error, SLOT, CHANNEL, VALUE and FORMAT of the implausible float's warning.
    std::string implausible = {};
};

// The warning of a float that no analog input gives, for the row's slot, channel, value and
// format.
std::string implausible_line(const std::string& fields)
{
    std::istringstream words(fields);
    std::string slot, channel, value, format;
    words >> slot >> channel >> value >> format;
    return "pacsdk: slot " + slot + " channel " + channel + ": " + value +
           " is no value an analog input gives; the word order (format = \"" + format +
           "\") or first_register may be wrong: see pacsdk read " + slot + " --raw\n";
}

// HOST for the host's name, which names the controller when no file does.
const std::vector<Output> simulated_outputs = {
    {{"read", "4"},
     "channel 0: 395 (simulated)\nchannel 1: 396.25 (simulated)\nchannel 2: 397.5 (simulated)\n"
     "channel 3: 398.75 (simulated)\n"},
    {{"read", "0", "1"}, "channel 1: -3.75 (simulated)\n"},
    {{"read", "0", "7", "--raw"}, "channel 7: 3.75 (simulated)\n"},
    {{"read", "4", "--format", "csv"},
     "controller,slot,channel,name,unit,value,status\nHOST,4,0,0,,395,simulated\n"
     "HOST,4,1,1,,396.25,simulated\nHOST,4,2,2,,397.5,simulated\nHOST,4,3,3,,398.75,simulated\n"},
    {{"read", "6", "2", "--format", "json"},
     "{\"controller\":\"HOST\",\"slot\":6,\"simulated\":true,\"channels\":[{\"channel\":2,"
     "\"name\":\"2\",\"unit\":\"\",\"value\":597.5}]}\n"},
    {{"read", "3", "31", "--format", "text"}, "channel 31: 333.75 (simulated)\n"},
    // Decimal, whatever the leading zeros.
    {{"read", "3", "010"}, "channel 10: 307.5 (simulated)\n"},
    {{"read", "03", "0031"}, "channel 31: 333.75 (simulated)\n"},
};

TEST(ReadSimulated, WritesEachFormat)
{
    setenv("PACSDK_CONFIG", "", 1);
    for (const Output& output : simulated_outputs) {
        const ToolRun run = run_tool(output.arguments);
        EXPECT_EQ(run.exit_code, 0) << run.err;
        EXPECT_EQ(with_word(run.out, host_name(), "HOST"), output.out) << output.arguments[1];
        EXPECT_EQ(run.err, simulator_line);
    }
}

// A refused file fails every command that reads like a failed read, as the library's line says.
TEST(ReadSimulated, ARefusedFileIsExitCodeOneWithTheLibrarysLine)
{
    const BackplaneFile file("[slot.0]\ntransport = \"simulator\"\n");
    const std::string refusal = "pacsdk: FILE:1: slot.0.channels: missing, a simulator slot needs "
                                "it; backplane configuration refused, every read fails\n";
    const std::vector<std::vector<std::string>> commands = {
        {"read", "0"}, {"read", "0", "3", "--raw"}, {"read", "5"}, {"watch", "0", "--count", "1"}};
    for (const std::vector<std::string>& command : commands) {
        const ToolRun run = run_tool(command);
        EXPECT_EQ(run.exit_code, 1) << command[0] << " " << command[1];
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(with_word(run.err, file.path(), "FILE"), refusal);
    }
}

using namespace test_units;

// The modules of the test server, each as a slot of the file: right, with the wrong word order,
// a register off by one, scaled integers, and one that answers with an exception.
std::string modbus_backplane(const std::string& link)
{
    // A copy, so that the unit the server is described by stays as it is. Only the format differs:
    // the server sends 1.5 (3fc0 0000) as 0000 3fc0, which read as float32_abcd gives 2.2869e-41.
    TestUnit cdab_read_as_abcd = float32_cdab;
    cdab_read_as_abcd.format = "float32_abcd";
    // A float takes two registers, so starting one late joins halves of neighbours: the low word
    // of 1.5 (3fc0 0000) and the high word of -2.25 (c010 0000) make 0000 c010, or 6.8899e-41. Two
    // values are kept, matching the two channels expected of slot 2.
    TestUnit off_by_one = float32_abcd;
    off_by_one.first_register = 1;
    off_by_one.values.resize(2);
    return modbus_slot(0, link, float32_abcd) + modbus_slot(1, link, cdab_read_as_abcd) +
           modbus_slot(2, link, off_by_one) + modbus_slot(3, link, int16) +
           modbus_slot(4, link, exception);
}

// Each register beside its wire address, as first_register counts them: from the slot's first
// register on, the channel's width apart. A float that no analog input gives (a NaN, an
// infinity, a magnitude below 1e-9 or above 1e15) is said once, for the first of them; a
// plausible float or a scaled integer never.
const std::vector<Output> modbus_outputs = {
    {{"read", "0", "--raw"},
     "channel 0: 1.5 (registers 0: 3fc0, 1: 0000)\n"
     "channel 1: -2.25 (registers 2: c010, 3: 0000)\n"
     "channel 2: 1000.125 (registers 4: 447a, 5: 0800)\n"
     "channel 3: 123456.78 (registers 6: 47f1, 7: 2064)\n"
     "channel 4: 0.1 (registers 8: 3dcc, 9: cccd)\n"
     "channel 5: 3.4028235e+38 (registers 10: 7f7f, 11: ffff)\n"
     "channel 6: -inf (registers 12: ff80, 13: 0000)\n"
     "channel 7: nan (registers 14: 7fc0, 15: 0000)\n",
     "0 5 3.4028235e+38 float32_abcd"},
    {{"read", "1", "0", "--raw"},
     "channel 0: 2.2869e-41 (registers 0: 0000, 1: 3fc0)\n",
     "1 0 2.2869e-41 float32_abcd"},
    {{"read", "1", "3", "--raw", "--format", "csv"},
     "controller,slot,channel,name,unit,value,addresses,registers,status\n"
     "HOST,1,3,3,,1.9336155e-19,6 7,2064 47f1,\n",
     "1 3 1.9336155e-19 float32_abcd"},
    {{"read", "2", "--raw"},
     "channel 0: 6.8899e-41 (registers 1: 0000, 2: c010)\n"
     "channel 1: 2.4565e-41 (registers 3: 0000, 4: 447a)\n",
     "2 0 6.8899e-41 float32_abcd"},
    {{"read", "3", "--raw", "--format", "json"},
     "{\"controller\":\"HOST\",\"slot\":3,\"simulated\":false,\"channels\":["
     "{\"channel\":0,\"name\":\"0\",\"unit\":\"\",\"value\":-16394,\"addresses\":[100],"
     "\"registers\":[\"8000\"]},"
     "{\"channel\":1,\"name\":\"1\",\"unit\":\"\",\"value\":-10.5,\"addresses\":[101],"
     "\"registers\":[\"ffff\"]},"
     "{\"channel\":2,\"name\":\"2\",\"unit\":\"\",\"value\":-10,\"addresses\":[102],"
     "\"registers\":[\"0000\"]},"
     "{\"channel\":3,\"name\":\"3\",\"unit\":\"\",\"value\":-9.5,\"addresses\":[103],"
     "\"registers\":[\"0001\"]},"
     "{\"channel\":4,\"name\":\"4\",\"unit\":\"\",\"value\":16373.5,\"addresses\":[104],"
     "\"registers\":[\"7fff\"]},"
     "{\"channel\":5,\"name\":\"5\",\"unit\":\"\",\"value\":607,\"addresses\":[105],"
     "\"registers\":[\"04d2\"]}]}\n"},
    {{"read", "0", "6", "--format", "json"},
     "{\"controller\":\"HOST\",\"slot\":0,\"simulated\":false,\"channels\":[{\"channel\":6,"
     "\"name\":\"6\",\"unit\":\"\",\"value\":\"-inf\"}]}\n",
     "0 6 -inf float32_abcd"},
    {{"read", "0", "7"}, "channel 7: nan\n", "0 7 nan float32_abcd"},
    {{"read", "0", "4"}, "channel 4: 0.1\n"},
    {{"read", "0", "0"}, "channel 0: 1.5\n"},
    {{"read", "3", "5"}, "channel 5: 607\n"},
};

class ReadModbus : public ::testing::TestWithParam<std::string>
{
protected:
    // Ends the servers once the tests of both transports are done, rather than leaving them to the
    // destruction of statics at exit.
    static void TearDownTestSuite() { servers.clear(); }

    std::string link()
    {
        // operator[] puts a null pointer in the map at first use, and the reference lets the line
        // below fill that same entry, so later tests with this transport share one server.
        std::unique_ptr<ModbusServer>& server = servers[GetParam()];
        if (!server)
            server = std::make_unique<ModbusServer>(GetParam());
        // address() is a port number over TCP and a device path on the serial line.
        return GetParam() == "tcp"
                   ? "transport = \"tcp\"\nhost = \"127.0.0.1\"\nport = " + server->address() + "\n"
                   : "transport = \"rtu\"\ndevice = \"" + server->address() + "\"\nbaud = 19200\n";
    }

    static std::map<std::string, std::unique_ptr<ModbusServer>> servers;
};

std::map<std::string, std::unique_ptr<ModbusServer>> ReadModbus::servers;

TEST_P(ReadModbus, ShowsAWrongWordOrderOrRegisterInTheRawRegisters)
{
    const BackplaneFile file(modbus_backplane(link()));
    for (const Output& output : modbus_outputs) {
        const ToolRun run = run_tool(output.arguments);
        EXPECT_EQ(run.exit_code, 0) << run.err;
        EXPECT_EQ(with_word(run.out, host_name(), "HOST"), output.out);
        EXPECT_EQ(run.err, output.implausible.empty() ? "" : implausible_line(output.implausible))
            << output.arguments[1];
    }
}

// A failed read is data in CSV and JSON, beside the library's line: a row per channel asked with
// the failure as its status, or the failure in place of the channels.
TEST_P(ReadModbus, AFailedReadIsDataInCsvAndJson)
{
    const BackplaneFile file("controller = \"press-3\"\n" + modbus_backplane(link()));
    const std::string failure =
        "slot 4 (" + std::string(GetParam() == "tcp" ? "tcp 127.0.0.1:" : "rtu ") +
        servers[GetParam()]->address() + " unit " + std::to_string(exception.unit) +
        "): exception 4: server device failure";
    const ToolRun csv = run_tool({"read", "4", "--format", "csv"});
    EXPECT_EQ(csv.exit_code, 1);
    std::string rows = "controller,slot,channel,name,unit,value,status\n";
    for (int channel = 0; channel < exception.fault_channels; ++channel)
        rows += "press-3,4," + std::to_string(channel) + "," + std::to_string(channel) + ",,," +
                failure + "\n";
    EXPECT_EQ(csv.out, rows);
    EXPECT_EQ(csv.err, "pacsdk: " + failure + "\n");
    const ToolRun json = run_tool({"read", "4", "1", "--format", "json"});
    EXPECT_EQ(json.exit_code, 1);
    EXPECT_EQ(json.out, "{\"controller\":\"press-3\",\"slot\":4,\"simulated\":false,"
                        "\"failure\":\"" +
                            failure + "\"}\n");
}

// The file's names and units label each value of every format.
TEST_P(ReadModbus, LabelsEachValueWithTheFilesNameAndUnit)
{
    const BackplaneFile file(
        modbus_slot(3, link(), int16,
                    "names = [\"a\", \"b\", \"flow, east\", \"d\", \"e\", \"f\"]\n"
                    "units = [\"V\", \"V\", \"m3/h\", \"V\", \"V\", \"V\"]\n"));
    const std::vector<Output> labelled = {
        {{"read", "3", "2"}, "channel 2 flow, east: -10 m3/h\n"},
        {{"read", "3", "2", "--format", "csv"},
         "controller,slot,channel,name,unit,value,status\nHOST,3,2,\"flow, east\",m3/h,-10,\n"},
        {{"read", "3", "2", "--format", "json"},
         "{\"controller\":\"HOST\",\"slot\":3,\"simulated\":false,\"channels\":[{\"channel\":2,"
         "\"name\":\"flow, east\",\"unit\":\"m3/h\",\"value\":-10}]}\n"},
    };
    for (const Output& output : labelled) {
        const ToolRun run = run_tool(output.arguments);
        EXPECT_EQ(run.exit_code, 0) << run.err;
        EXPECT_EQ(with_word(run.out, host_name(), "HOST"), output.out);
    }
}

TEST_P(ReadModbus, AFailedReadIsExitCodeOneWithTheLibrarysLine)
{
    const BackplaneFile file(modbus_backplane(link()));
    const ToolRun run = run_tool({"read", "4", "--raw"});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.out, "");
    const std::string where = GetParam() == "tcp" ? "tcp 127.0.0.1:PORT" : "rtu DEVICE";
    // The port has to be replaced first: the outer call would otherwise turn it into DEVICE. The
    // colon and space around it keep the same digits elsewhere in the line from matching. On the
    // serial line the inner call finds nothing and the outer one replaces the path.
    EXPECT_EQ(with_word(with_word(run.err, ":" + servers[GetParam()]->address() + " ", ":PORT "),
                        servers[GetParam()]->address(), "DEVICE"),
              "pacsdk: slot 4 (" + where + " unit 23): exception 4: server device failure\n");
}

// The link of the test server as --key words.
std::vector<std::string> link_keys(const std::string& transport, const std::string& address)
{
    if (transport == "tcp")
        return {"transport=tcp", "host=127.0.0.1", "port=" + address};
    return {"transport=rtu", "device=" + address, "baud=19200"};
}

std::vector<std::string> joined(std::vector<std::string> words,
                                const std::vector<std::string>& more)
{
    words.insert(words.end(), more.begin(), more.end());
    return words;
}

// The slot's keys on the command line read as the same keys in the file do, defaults and all,
// and the table it writes for the file reads the same way.
TEST_P(ReadModbus, TakesASlotsKeysInPlaceOfTheFilesWithTheTableThatReadsTheSame)
{
    const BackplaneFile none("");
    link();
    const std::vector<std::string> link_words =
        link_keys(GetParam(), servers[GetParam()]->address());
    const struct {
        std::vector<std::string> keys;
        std::string out;
    } rows[] = {
        {{"unit=1", "format=float32_abcd", "channels=2"}, "channel 0: 1.5\nchannel 1: -2.25\n"},
        {{"unit=16", "format=float32_abcd", "channels=1"}, "channel 0: 1.5\n"},
        {{"unit=16", "registers=holding", "format=float32_abcd", "channels=1"},
         "channel 0: -7.25\n"},
        {{"unit=5", "first_register=100", "format=int16", "channels=2", "scale=0.5", "offset=-10"},
         "channel 0: -16394\nchannel 1: -10.5\n"},
        {{"unit=1", "format=float32_abcd", "channels=1", "names=inlet,", "units=bar,"},
         "channel 0 inlet: 1.5 bar\n"},
    };
    for (const auto& row : rows) {
        const std::vector<std::string> keys = joined(link_words, row.keys);
        const ToolRun run = run_tool(joined({"read", "2", "--key"}, keys));
        EXPECT_EQ(run.exit_code, 0) << run.err;
        EXPECT_EQ(run.out, row.out);
        const std::string heading =
            "# slot 2 as the command line gives it, for the backplane file:\n";
        ASSERT_TRUE(run.err.starts_with(heading + "[slot.2]\n")) << run.err;
        const BackplaneFile table(run.err.substr(heading.size()));
        const ToolRun from_file = run_tool({"read", "2"});
        EXPECT_EQ(from_file.exit_code, 0) << from_file.err;
        EXPECT_EQ(from_file.out, row.out) << run.err;
    }
}

// Keys the file would refuse are refused with the file's line, naming the word, as bad usage;
// the command's --timeout takes the place of the slot's, from the file or from the keys.
TEST_P(ReadModbus, RefusesKeysAsTheFileDoesAndTakesTheCommandsTimeout)
{
    const BackplaneFile file(modbus_slot(0, link(), stall));
    const std::vector<std::string> link_words =
        link_keys(GetParam(), servers[GetParam()]->address());
    const std::string where = GetParam() == "tcp"
                                  ? "tcp 127.0.0.1:" + servers[GetParam()]->address()
                                  : "rtu " + servers[GetParam()]->address();
    const struct {
        std::vector<std::string> arguments;
        int exit_code;
        std::string err;
    } rows[] = {
        {joined({"read", "1", "--key"}, joined(link_words, {"unit=1", "format=int16"})), 2,
         "pacsdk: --key: slot.1.channels: missing, a " + GetParam() + " slot needs it\n"},
        {joined({"read", "1", "--key"},
                joined(link_words, {"unit=1", "format=int17", "channels=1"})),
         2, "pacsdk: --key format=int17: slot.1.format: must be one of float32_abcd, "},
        {joined({"read", "1", "--key"},
                joined(link_words, {"unit=0x10", "format=int16", "channels=1"})),
         2, "pacsdk: --key unit=0x10: slot.1.unit: must be an integer\n"},
        {{"read", "1", "--key", "transport=tcp", "host"},
         2,
         "pacsdk: --key host: not KEY=VALUE, with a key of a slot's table\n"},
        {{"read", "0", "--timeout", "150"},
         1,
         "pacsdk: slot 0 (" + where + " unit 20): timeout after 150 ms waiting for the answer\n"},
        {joined(joined({"read", "4", "--timeout", "120", "--key"}, link_words),
                {"unit=20", "format=int16", "channels=1", "timeout_ms=5000"}),
         1,
         "pacsdk: slot 4 (" + where + " unit 20): timeout after 120 ms waiting for the answer\n"},
    };
    for (const auto& row : rows) {
        const ToolRun run = run_tool(row.arguments);
        EXPECT_EQ(run.exit_code, row.exit_code) << run.err;
        EXPECT_EQ(run.out, "");
        const std::size_t table_end = run.err.rfind("\npacsdk: ");
        const std::string line = run.err.starts_with("#") && table_end != std::string::npos
                                     ? run.err.substr(table_end + 1)
                                     : run.err;
        EXPECT_EQ(line.substr(0, row.err.size()), row.err) << run.err;
    }
}

INSTANTIATE_TEST_SUITE_P(Transports, ReadModbus, ::testing::Values("tcp", "rtu"));

} // namespace
