// Every way a Modbus exchange can fail makes the read return false within the slot's timeout,
// sends no second request, and leaves the port able to read again; no descriptor outlives it.
#include "PACSDK.h"
#include "backplane_file.h"
#include "modbus_server.h"
#include "test_units.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

namespace
{

constexpr float untouched = 12345.5f;
constexpr int timeout_ms = 200;
// Far above the timeout, far below a hang: the bound catches a read that never gives up.
constexpr auto read_bound = std::chrono::seconds(3);

int open_descriptors()
{
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

// A backplane without Modbus slots, so that opening a port closes every kept link.
void forget_links()
{
    const BackplaneFile simulator("[slot.0]\ntransport = \"simulator\"\nchannels = 8\n");
    uart_Close(uart_Open(""));
}

struct Fault {
    const TestUnit& unit;
    int16_t slot;
    bool on_serial_line;
    // The reason of the failed read's line over TCP and over a serial line; one that ends
    // before the line does is the line's start.
    const char* tcp_why;
    const char* rtu_why;
    // Requests that the two failed reads send: a kept connection that the server closed
    // before answering is connected afresh once, and the request sent again.
    int requests = 2;
    // Long enough for a late answer to reach a connection that was wrongly kept.
    std::chrono::milliseconds settle{0};
};

// Slot 6 holds a module that answers, on the same link as the faulty ones.
const std::string waited =
    "timeout after " + std::to_string(timeout_ms) + " ms waiting for the answer\n";
const std::vector<Fault> faults = {
    {test_units::stall, 0, true, waited.c_str(), waited.c_str()},
    {test_units::late, 1, false, waited.c_str(), "", 2, std::chrono::milliseconds(1300)},
    {test_units::drop, 2, false, "the connection was closed before the answer\n", "", 3},
    {test_units::exception, 3, true, "exception 4: server device failure\n",
     "exception 4: server device failure\n"},
    {test_units::garble, 4, true, "answer to transaction ", "answer with a wrong checksum\n"},
    {test_units::short_answer, 5, true, "answer with 2 data bytes to a request for 4\n",
     "answer with 2 data bytes to a request for 4\n"},
    {test_units::no_such_unit, 7, true, "exception 11: gateway target device failed to respond\n",
     "exception 11: gateway target device failed to respond\n"},
};
constexpr int16_t good_slot = 6;
const TestUnit& good_unit = test_units::beside_faults;
const auto good_channels = static_cast<int16_t>(good_unit.channels());

std::string backplane_for(const std::string& transport, const std::string& address)
{
    const std::string link = transport == "tcp"
                                 ? "transport = \"tcp\"\nhost = \"127.0.0.1\"\nport = " + address
                                 : "transport = \"rtu\"\ndevice = \"" + address + "\"";
    const std::string timeout = "timeout_ms = " + std::to_string(timeout_ms) + "\n";
    std::string text;
    for (const Fault& fault : faults)
        text += modbus_slot(fault.slot, link + "\n", fault.unit, timeout);
    return text + modbus_slot(good_slot, link + "\n", good_unit, timeout);
}

class ModbusFaults : public testing::TestWithParam<std::string>
{
};

TEST_P(ModbusFaults, EachFaultFailsInTimeAndTheNextReadConnectsAfresh)
{
    ModbusServer server(GetParam());
    forget_links();
    const int descriptors = open_descriptors();
    BackplaneFile file(backplane_for(GetParam(), server.address()));
    HANDLE port = uart_Open("");
    for (const Fault& fault : faults) {
        if (GetParam() == "rtu" && !fault.on_serial_line)
            continue;
        const auto fault_channels = static_cast<int16_t>(fault.unit.channels());
        float value = untouched;
        ASSERT_TRUE(pac_ReadAI(port, good_slot, 1, good_channels, &value)) << fault.unit.fault;
        const int requests = server.stats().requests;

        value = untouched;
        const auto start = std::chrono::steady_clock::now();
        const std::string line = standard_error_of([&] {
            EXPECT_FALSE(pac_ReadAI(port, fault.slot, 0, fault_channels, &value))
                << fault.unit.fault;
        });
        EXPECT_LT(std::chrono::steady_clock::now() - start, read_bound) << fault.unit.fault;
        const std::string where = (GetParam() == "tcp" ? "tcp 127.0.0.1:" : "rtu ") +
                                  server.address() + " unit " + std::to_string(fault.unit.unit);
        const std::string start_of_line =
            "pacsdk: slot " + std::to_string(fault.slot) + " (" + where +
            "): " + (GetParam() == "tcp" ? fault.tcp_why : fault.rtu_why);
        EXPECT_EQ(line.substr(0, start_of_line.size()), start_of_line) << fault.unit.fault;
        EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
        std::vector<float> values(fault_channels, untouched);
        int32_t count = -1;
        EXPECT_FALSE(pac_ReadAIAllExt(port, fault.slot, values.data(), fault_channels, &count))
            << fault.unit.fault;
        EXPECT_EQ(value, untouched);
        EXPECT_EQ(values[0], untouched);
        EXPECT_EQ(count, -1);
        EXPECT_EQ(server.stats().requests - requests, fault.requests) << fault.unit.fault;

        // A late answer to the failed request must not be taken for this one.
        std::this_thread::sleep_for(fault.settle);
        ASSERT_TRUE(pac_ReadAI(port, good_slot, 2, good_channels, &value))
            << "after " << fault.unit.fault;
        EXPECT_EQ(value, good_unit.expected()[2]) << "after " << fault.unit.fault;
    }
    uart_Close(port);
    forget_links();
    EXPECT_EQ(open_descriptors(), descriptors);
}

TEST_P(ModbusFaults, LinksAreKeptAcrossPortsUntilTheFileNoLongerNamesThem)
{
    ModbusServer server(GetParam());
    forget_links();
    const int descriptors = open_descriptors();
    BackplaneFile file(backplane_for(GetParam(), server.address()));
    for (int command = 0; command < 20; ++command) {
        HANDLE port = uart_Open("");
        float value = untouched;
        ASSERT_TRUE(pac_ReadAI(port, good_slot, 0, good_channels, &value));
        // Modules behind one link share its connection.
        ASSERT_TRUE(pac_ReadAI(port, good_slot, 1, good_channels, &value));
        uart_Close(port);
        EXPECT_EQ(open_descriptors(), descriptors + 1) << "after command " << command;
    }
    forget_links();
    EXPECT_EQ(open_descriptors(), descriptors);
}

INSTANTIATE_TEST_SUITE_P(Transports, ModbusFaults, testing::Values("tcp", "rtu"),
                         [](const auto& info) { return info.param; });

TEST(ModbusStoppedServer, ReadsFailAndLeaveNoDescriptorBehind)
{
    ModbusServer server("tcp");
    server.stop();
    forget_links();
    const int descriptors = open_descriptors();
    BackplaneFile file(backplane_for("tcp", server.address()));
    HANDLE port = uart_Open("");
    std::vector<float> values(good_channels, untouched);
    int32_t count = -1;
    for (int read = 0; read < 500; ++read) {
        EXPECT_FALSE(pac_ReadAI(port, good_slot, 0, good_channels, values.data()));
        EXPECT_FALSE(pac_ReadAIAllExt(port, good_slot, values.data(), good_channels, &count));
    }
    EXPECT_EQ(open_descriptors(), descriptors);
    uart_Close(port);
    EXPECT_EQ(open_descriptors(), descriptors);
    EXPECT_EQ(values[0], untouched);
    EXPECT_EQ(count, -1);
}

TEST(ModbusStoppedServer, AMissingSerialDeviceFailsTheRead)
{
    BackplaneFile file(backplane_for("rtu", "/dev/pacsdk-test-no-such-device"));
    HANDLE port = uart_Open("");
    float value = untouched;
    EXPECT_FALSE(pac_ReadAI(port, good_slot, 0, good_channels, &value));
    EXPECT_EQ(value, untouched);
    uart_Close(port);
}

// The read's line names the module as it is reached. A device named with control
// characters, an escape sequence and a newline among them is named with every byte outside
// printable ASCII as \xHH, where it appears in how the module is reached and in why the read
// failed alike; an IPv6 gateway is bracketed, so that its port stands apart from its address.
TEST(ModbusStoppedServer, TheReadsLineNamesTheModuleInPrintableAscii)
{
    const std::string written = "/dev/pacsdk-test-\\u001B[31m\\nred\\u007F";
    const std::string shown = "/dev/pacsdk-test-\\x1B[31m\\x0Ared\\x7F";
    const std::string unit = " unit " + std::to_string(good_unit.unit);
    struct Naming {
        std::string link;
        int16_t channel;
        std::string line;
    };
    // The IPv6 read asks for a channel the module does not have, which fails before any
    // connection is tried, on a machine without IPv6 too.
    const Naming namings[] = {
        {"transport = \"rtu\"\ndevice = \"" + written + "\"\n", 0,
         "(rtu " + shown + unit + "): cannot open " + shown + ": No such file or directory"},
        {"transport = \"tcp\"\nhost = \"2001:db8::5\"\nport = 1502\n", good_channels,
         "(tcp [2001:db8::5]:1502" + unit + "): channel " + std::to_string(good_channels) +
             " is not on the module, which has " + std::to_string(good_channels) + " channels"},
    };
    for (const Naming& naming : namings) {
        BackplaneFile file(modbus_slot(0, naming.link, good_unit));
        HANDLE port = uart_Open("");
        float value = untouched;
        EXPECT_EQ(
            standard_error_of([&] { pac_ReadAI(port, 0, naming.channel, good_channels, &value); }),
            "pacsdk: slot 0 " + naming.line + "\n");
        EXPECT_EQ(value, untouched);
        uart_Close(port);
    }
}

// An IPv6 host is bracketed in the read's line, so that its port stands apart from it.
TEST(ModbusStoppedServer, TheReadsLineBracketsAnIpv6Host)
{
    BackplaneFile file(
        modbus_slot(0, "transport = \"tcp\"\nhost = \"::1\"\nport = 1\n", good_unit));
    HANDLE port = uart_Open("");
    float value = untouched;
    const std::string line =
        standard_error_of([&] { pac_ReadAI(port, 0, 0, good_channels, &value); });
    EXPECT_TRUE(line.starts_with("pacsdk: slot 0 (tcp [::1]:1 unit " +
                                 std::to_string(good_unit.unit) + "): cannot connect: "))
        << line;
    EXPECT_EQ(value, untouched);
    uart_Close(port);
}

} // namespace
