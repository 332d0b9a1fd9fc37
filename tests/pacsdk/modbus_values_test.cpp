// Values read over Modbus TCP and RTU from pymodbus, which encodes them by itself: every
// format and word order, input and holding registers, the addressing of channels and one
// request per read.
#include "PACSDK.h"
#include "backplane_file.h"
#include "modbus_server.h"
#include "pacsdk/simulated_slots.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <limits>
#include <map>
#include <memory>

namespace
{

constexpr float untouched = 12345.5f;

constexpr double infinity = std::numeric_limits<double>::infinity();

// All four bytes differ in 123456.78125 and 0.1, so every byte and word order shows.
const std::vector<double> floats = {1.5,          -2.25,           1000.125,  123456.78125,
                                    double{0.1f}, double{FLT_MAX}, -infinity, std::nan("")};
const std::vector<double> int16_raw = {-32768, -1, 0, 1, 32767, 1234};
const std::vector<double> uint16_raw = {0, 1, 32768, 65535};
// All four bytes differ in 0x12345678 and 0x87654321; 2^24 + 1 is no float, so it shows
// whether scaling is done in double.
const std::vector<double> int32_raw = {-2147483648.0, -1,         0,           1,
                                       2147483647,    0x12345678, -0x789abcdf, 16777217};
const std::vector<double> uint32_raw = {0,          1,          2147483648.0, 4294967295.0,
                                        0x12345678, 0x87654321, 16777217};
const std::vector<std::string> word_orders = {"abcd", "cdab", "badc", "dcba"};
// One unit serves other values in each table, so that the wrong function code cannot pass.
const std::vector<double> input_floats = {1.5, 2.5, 3.5};
const std::vector<double> holding_floats = {-7.25, -8.5, -9.75};
const std::vector<double> input_raw = {1, 2, 3, 4};
const std::vector<double> holding_raw = {400, 300, 200, 100};

struct Module {
    int16_t slot;
    std::vector<float> values;
};

std::vector<float> as_floats(const std::vector<double>& values, double scale = 1.0,
                             double offset = 0.0)
{
    std::vector<float> result;
    result.reserve(values.size());
    for (double value : values)
        result.push_back(static_cast<float>(value * scale + offset));
    return result;
}

// Bits, so that a NaN equals a NaN and -0 differs from 0.
uint32_t bits(float value)
{
    return std::bit_cast<uint32_t>(value);
}

std::string modbus_slot(int slot, const std::string& link, int unit, const std::string& format,
                        int first_register, int channels, const std::string& extra = "")
{
    return "[slot." + std::to_string(slot) + "]\n" + link + "unit = " + std::to_string(unit) +
           "\nformat = \"" + format + "\"\nfirst_register = " + std::to_string(first_register) +
           "\nchannels = " + std::to_string(channels) + "\n" + extra + "\n";
}

class ModbusValues : public testing::TestWithParam<std::string>
{
protected:
    // One server for each transport, kept for the whole suite: pymodbus is slow to start.
    static ModbusServer& server_for(const std::string& transport)
    {
        std::unique_ptr<ModbusServer>& server = servers[transport];
        if (server)
            return *server;
        const std::vector<double> many(62, 0.5);
        std::vector<std::string> units = {
            unit_values(1, "float32_abcd", 0, floats),
            unit_values(2, "float32_cdab", 0, floats),
            unit_values(3, "float32_badc", 0, floats),
            unit_values(4, "float32_dcba", 0, floats),
            unit_values(5, "int16", 100, int16_raw),
            unit_values(6, "uint16", 7, uint16_raw),
            unit_values(7, "float32_cdab", 65412, many),
            unit_values(16, "float32_abcd", 0, input_floats),
            unit_values(16, "float32_abcd", 0, holding_floats, "holding"),
            unit_values(17, "uint16", 20, input_raw),
            unit_values(17, "uint16", 20, holding_raw, "holding"),
        };
        for (std::size_t order = 0; order < word_orders.size(); ++order) {
            const int unit = 8 + static_cast<int>(order);
            units.push_back(unit_values(unit, "int32_" + word_orders[order], 0, int32_raw));
            units.push_back(unit_values(unit + 4, "uint32_" + word_orders[order], 0, uint32_raw));
        }
        server = std::make_unique<ModbusServer>(transport, units);
        return *server;
    }
    static void TearDownTestSuite() { servers.clear(); }

    void SetUp() override
    {
        m_server = &server_for(GetParam());
        m_link =
            GetParam() == "tcp"
                ? "transport = \"tcp\"\nhost = \"127.0.0.1\"\nport = " + m_server->address() + "\n"
                : "transport = \"rtu\"\ndevice = \"" + m_server->address() + "\"\nbaud = 19200\n";
        const std::string& link = m_link;
        std::string text;
        for (int unit = 1; unit <= 4; ++unit)
            text += modbus_slot(unit - 1, link, unit,
                                std::vector<std::string>{"float32_abcd", "float32_cdab",
                                                         "float32_badc", "float32_dcba"}[unit - 1],
                                0, 8);
        text += modbus_slot(4, link, 5, "int16", 100, 6, "scale = 0.5\noffset = -10\n");
        text += modbus_slot(5, link, 6, "uint16", 7, 4);
        text += modbus_slot(6, link, 7, "float32_cdab", 65412, 62, "timeout_ms = 2000\n");
        text += "[slot.7]\ntransport = \"simulator\"\nchannels = 3\n";
        use_backplane(text);
    }
    void TearDown() override
    {
        uart_Close(m_port);
        m_file.reset();
    }

    // A port on another backplane file, in place of the suite's own.
    void use_backplane(const std::string& text)
    {
        uart_Close(m_port);
        m_file.reset();
        m_file = std::make_unique<BackplaneFile>(text);
        m_port = uart_Open("");
    }

    // Each module's channels read one by one and all at once give its values, bit for bit.
    void expect_values(const std::vector<Module>& modules)
    {
        for (const Module& module : modules) {
            const auto channels = static_cast<int16_t>(module.values.size());
            std::array<float, 64> all{};
            int32_t count = 0;
            ASSERT_TRUE(pac_ReadAIAllExt(m_port, module.slot, all.data(), 64, &count))
                << module.slot;
            EXPECT_EQ(count, channels);
            for (int16_t channel = 0; channel < channels; ++channel) {
                float one = untouched;
                ASSERT_TRUE(pac_ReadAI(m_port, module.slot, channel, channels, &one));
                EXPECT_EQ(bits(one), bits(module.values[channel])) << module.slot << "/" << channel;
                EXPECT_EQ(bits(all[channel]), bits(module.values[channel]));
            }
        }
    }

    std::string m_link;

    static std::map<std::string, std::unique_ptr<ModbusServer>> servers;
    ModbusServer* m_server = nullptr;
    std::unique_ptr<BackplaneFile> m_file;
    HANDLE m_port = nullptr;
};

std::map<std::string, std::unique_ptr<ModbusServer>> ModbusValues::servers;

TEST_P(ModbusValues, EveryFormatGivesTheServersValues)
{
    const std::vector<Module> modules = {
        {0, as_floats(floats)},
        {1, as_floats(floats)},
        {2, as_floats(floats)},
        {3, as_floats(floats)},
        {4, as_floats(int16_raw, 0.5, -10)},
        {5, as_floats(uint16_raw)},
        {6, std::vector<float>(62, 0.5f)},
        {7,
         {pacsdk::simulated::value(7, 0), pacsdk::simulated::value(7, 1),
          pacsdk::simulated::value(7, 2)}},
    };
    expect_values(modules);
}

TEST_P(ModbusValues, ThirtyTwoBitIntegersInEveryOrder)
{
    struct Slot {
        std::string format;
        int unit;
        double scale, offset;
        const std::vector<double>& raw;
    };
    const std::vector<Slot> slots = {
        {"int32_abcd", 8, 1, 0, int32_raw},
        {"int32_cdab", 9, 0.001, 5, int32_raw},
        {"int32_badc", 10, -2, 0, int32_raw},
        {"int32_dcba", 11, 1, -16777216, int32_raw},
        {"uint32_abcd", 12, 1, -16777216, uint32_raw},
        {"uint32_cdab", 13, 1, 0, uint32_raw},
        {"uint32_badc", 14, 0.5, -1, uint32_raw},
        {"uint32_dcba", 15, 1e-9, 0, uint32_raw},
    };
    std::string text;
    std::vector<Module> modules;
    for (std::size_t slot = 0; slot < slots.size(); ++slot) {
        const Slot& s = slots[slot];
        char scaling[96];
        std::snprintf(scaling, sizeof scaling, "scale = %.17g\noffset = %.17g\n", s.scale,
                      s.offset);
        text += modbus_slot(static_cast<int>(slot), m_link, s.unit, s.format, 0,
                            static_cast<int>(s.raw.size()), scaling);
        modules.push_back({static_cast<int16_t>(slot), as_floats(s.raw, s.scale, s.offset)});
    }
    use_backplane(text);
    expect_values(modules);
}

TEST_P(ModbusValues, HoldingAndInputRegistersAreReadByTheirOwnFunction)
{
    use_backplane(modbus_slot(0, m_link, 16, "float32_abcd", 0, 3) +
                  modbus_slot(1, m_link, 16, "float32_abcd", 0, 3, "registers = \"input\"\n") +
                  modbus_slot(2, m_link, 16, "float32_abcd", 0, 3, "registers = \"holding\"\n") +
                  modbus_slot(3, m_link, 17, "uint16", 20, 4, "registers = \"holding\"\n") +
                  modbus_slot(4, m_link, 17, "uint16", 20, 4));
    const int before = m_server->stats().requests;
    expect_values({{0, as_floats(input_floats)},
                   {1, as_floats(input_floats)},
                   {2, as_floats(holding_floats)},
                   {3, as_floats(holding_raw)},
                   {4, as_floats(input_raw)}});
    // Each module is read once for all its channels and once for each channel.
    EXPECT_EQ(m_server->stats().requests - before, 3 * (1 + 3) + 2 * (1 + 4));
    float value = untouched;
    ASSERT_TRUE(pac_ReadAI(m_port, 2, 1, 3, &value));
    const ServerStats one = m_server->stats();
    EXPECT_EQ(one.unit, 16);
    EXPECT_EQ(one.address, 2);
    EXPECT_EQ(one.count, 2);
}

TEST_P(ModbusValues, EachReadIsOneRequestForItsRegistersOnly)
{
    struct Read {
        int16_t slot, channel; // channel -1: all channels
        ServerStats request;
    };
    const std::vector<Read> reads = {
        {0, 0, {0, 1, 0, 2}},    {3, 7, {0, 4, 14, 2}},       {4, 5, {0, 5, 105, 1}},
        {5, 0, {0, 6, 7, 1}},    {6, 61, {0, 7, 65534, 2}},   {0, -1, {0, 1, 0, 16}},
        {4, -1, {0, 5, 100, 6}}, {6, -1, {0, 7, 65412, 124}},
    };
    const std::array<int16_t, 7> channels = {8, 8, 8, 8, 6, 4, 62};
    for (const Read& read : reads) {
        const int before = m_server->stats().requests;
        std::array<float, 64> values{};
        int32_t count = 0;
        const bool done =
            read.channel < 0
                ? pac_ReadAIAllExt(m_port, read.slot, values.data(), 64, &count)
                : pac_ReadAI(m_port, read.slot, read.channel, channels[read.slot], values.data());
        ASSERT_TRUE(done) << read.slot << "/" << read.channel;
        const ServerStats after = m_server->stats();
        EXPECT_EQ(after.requests - before, 1) << read.slot << "/" << read.channel;
        EXPECT_EQ(after.unit, read.request.unit);
        EXPECT_EQ(after.address, read.request.address);
        EXPECT_EQ(after.count, read.request.count);
    }
}

TEST_P(ModbusValues, ReadsOutsideTheModuleSendNothing)
{
    struct Case {
        int16_t slot, channel, total;
    };
    const int before = m_server->stats().requests;
    for (const Case& c :
         std::vector<Case>{{0, 8, 8}, {0, -1, 8}, {0, 0, 7}, {6, 62, 62}, {4, 0, 8}, {5, 0, -4}}) {
        float value = untouched;
        EXPECT_FALSE(pac_ReadAI(m_port, c.slot, c.channel, c.total, &value));
        EXPECT_EQ(value, untouched);
    }
    EXPECT_EQ(m_server->stats().requests, before);
}

TEST_P(ModbusValues, ReadAllStoresNoMoreThanTheCapacity)
{
    std::array<float, 8> values;
    values.fill(untouched);
    int32_t count = 0;
    ASSERT_TRUE(pac_ReadAIAllExt(m_port, 0, values.data(), 3, &count));
    EXPECT_EQ(count, 8);
    EXPECT_EQ(values[2], 1000.125f);
    EXPECT_EQ(values[3], untouched);
    ASSERT_TRUE(pac_ReadAIAllExt(m_port, 6, nullptr, 0, &count));
    EXPECT_EQ(count, 62);
}

INSTANTIATE_TEST_SUITE_P(Transports, ModbusValues, testing::Values("tcp", "rtu"),
                         [](const auto& info) { return info.param; });

} // namespace
