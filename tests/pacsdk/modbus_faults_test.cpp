// Every way a Modbus exchange can fail makes the read return false within the slot's timeout,
// sends no second request, and leaves the port able to read again; no descriptor outlives it.
#include "PACSDK.h"
#include "backplane_file.h"
#include "modbus_server.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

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
    const char* name;
    int16_t slot;
    bool on_serial_line;
    // Requests that the two failed reads send: a kept connection that the server closed
    // before answering is connected afresh once, and the request sent again.
    int requests = 2;
    // Long enough for a late answer to reach a connection that was wrongly kept.
    std::chrono::milliseconds settle{0};
};

// Slot 6 holds a module that answers, on the same link as the faulty ones.
const std::vector<Fault> faults = {
    {"stall", 0, true},    {"late", 1, false, 2, std::chrono::milliseconds(1300)},
    {"drop", 2, false, 3}, {"exception", 3, true},
    {"garble", 4, true},   {"short", 5, true},
};
constexpr int16_t good_slot = 6;

std::string backplane_for(const std::string& transport, const std::string& address)
{
    const std::string link = transport == "tcp"
                                 ? "transport = \"tcp\"\nhost = \"127.0.0.1\"\nport = " + address
                                 : "transport = \"rtu\"\ndevice = \"" + address + "\"";
    std::string text;
    for (int slot = 0; slot <= good_slot; ++slot)
        text += "[slot." + std::to_string(slot) + "]\n" + link +
                "\nunit = " + std::to_string(slot + 7) +
                "\nformat = \"float32_abcd\"\nchannels = 4\n" +
                "timeout_ms = " + std::to_string(timeout_ms) + "\n\n";
    return text;
}

std::vector<std::string> server_units()
{
    std::vector<std::string> units;
    units.reserve(faults.size() + 1);
    for (const Fault& fault : faults)
        units.push_back(std::to_string(fault.slot + 7) + "=" + fault.name);
    units.push_back(unit_values(good_slot + 7, "float32_abcd", 0, {0.5, 1.5, 2.5, 3.5}));
    return units;
}

class ModbusFaults : public testing::TestWithParam<std::string>
{
};

TEST_P(ModbusFaults, EachFaultFailsInTimeAndTheNextReadConnectsAfresh)
{
    ModbusServer server(GetParam(), server_units());
    forget_links();
    const int descriptors = open_descriptors();
    BackplaneFile file(backplane_for(GetParam(), server.address()));
    HANDLE port = uart_Open("");
    for (const Fault& fault : faults) {
        if (GetParam() == "rtu" && !fault.on_serial_line)
            continue;
        float value = untouched;
        ASSERT_TRUE(pac_ReadAI(port, good_slot, 1, 4, &value)) << fault.name;
        const int requests = server.stats().requests;

        value = untouched;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(pac_ReadAI(port, fault.slot, 0, 4, &value)) << fault.name;
        EXPECT_LT(std::chrono::steady_clock::now() - start, read_bound) << fault.name;
        std::array<float, 4> values;
        values.fill(untouched);
        int32_t count = -1;
        EXPECT_FALSE(pac_ReadAIAllExt(port, fault.slot, values.data(), 4, &count)) << fault.name;
        EXPECT_EQ(value, untouched);
        EXPECT_EQ(values[0], untouched);
        EXPECT_EQ(count, -1);
        EXPECT_EQ(server.stats().requests - requests, fault.requests) << fault.name;

        // A late answer to the failed request must not be taken for this one.
        std::this_thread::sleep_for(fault.settle);
        ASSERT_TRUE(pac_ReadAI(port, good_slot, 2, 4, &value)) << "after " << fault.name;
        EXPECT_EQ(value, 2.5f) << "after " << fault.name;
    }
    uart_Close(port);
    forget_links();
    EXPECT_EQ(open_descriptors(), descriptors);
}

TEST_P(ModbusFaults, LinksAreKeptAcrossPortsUntilTheFileNoLongerNamesThem)
{
    ModbusServer server(GetParam(), server_units());
    forget_links();
    const int descriptors = open_descriptors();
    BackplaneFile file(backplane_for(GetParam(), server.address()));
    for (int command = 0; command < 20; ++command) {
        HANDLE port = uart_Open("");
        float value = untouched;
        ASSERT_TRUE(pac_ReadAI(port, good_slot, 0, 4, &value));
        // Modules behind one link share its connection.
        ASSERT_TRUE(pac_ReadAI(port, good_slot, 1, 4, &value));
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
    ModbusServer server("tcp", server_units());
    server.stop();
    forget_links();
    const int descriptors = open_descriptors();
    BackplaneFile file(backplane_for("tcp", server.address()));
    HANDLE port = uart_Open("");
    std::array<float, 4> values;
    values.fill(untouched);
    int32_t count = -1;
    for (int read = 0; read < 500; ++read) {
        EXPECT_FALSE(pac_ReadAI(port, good_slot, 0, 4, values.data()));
        EXPECT_FALSE(pac_ReadAIAllExt(port, good_slot, values.data(), 4, &count));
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
    EXPECT_FALSE(pac_ReadAI(port, good_slot, 0, 4, &value));
    EXPECT_EQ(value, untouched);
    uart_Close(port);
}

} // namespace
