// Values read over Modbus TCP and RTU from pymodbus, which encodes them by itself: every
// format and word order, input and holding registers, the addressing of channels and one
// request per read.
#include "PACSDK.h"
#include "backplane_file.h"
#include "modbus_server.h"
#include "pacsdk/simulated_slots.h"
#include "test_units.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <map>
#include <memory>

namespace
{

// Put into outputs before a call, so that a test can tell whether the call stored anything.
constexpr float untouched = 12345.5f;

using namespace test_units;

struct Module {
    int16_t slot;
    std::vector<float> values;
};

// Bits, so that a NaN equals a NaN and -0 differs from 0.
uint32_t bits(float value)
{
    return std::bit_cast<uint32_t>(value);
}

// The suite's own backplane: slot N holds the Nth of these, slot 7 a simulated module.
const std::vector<const TestUnit*> suite_slots = {
    &float32_abcd, &float32_cdab, &float32_badc, &float32_dcba, &int16, &uint16, &many_floats};
// This is the first number after suite_slots, which fill 0 to 6; an eighth entry there would claim
// the same slot.
constexpr int16_t simulated_slot = 7;

// The slot must be an index into suite_slots, so this cannot be asked about the simulated module.
int16_t channels_of(int16_t slot)
{
    return static_cast<int16_t>(suite_slots[slot]->channels());
}

class ModbusValues : public testing::TestWithParam<std::string>
{
protected:
    // One server for each transport, kept for the whole suite: pymodbus is slow to start.
    static ModbusServer& server_for(const std::string& transport)
    {
        // The lookup creates an empty entry for a new transport, and the reference lets the
        // assignment below fill it in place. If the server's constructor throws, the entry stays
        // empty and the next test tries again.
        std::unique_ptr<ModbusServer>& server = servers[transport];
        if (server)
            return *server;
        server = std::make_unique<ModbusServer>(transport);
        return *server;
    }
    static void TearDownTestSuite() { servers.clear(); }

    void SetUp() override
    {
        m_server = &server_for(GetParam());
        // The address is a port number for TCP and a device path for RTU, so each transport puts
        // it under a different key.
        m_link =
            GetParam() == "tcp"
                ? "transport = \"tcp\"\nhost = \"127.0.0.1\"\nport = " + m_server->address() + "\n"
                : "transport = \"rtu\"\ndevice = \"" + m_server->address() + "\"\nbaud = 19200\n";
        std::string text;
        for (std::size_t slot = 0; slot < suite_slots.size(); ++slot)
            text += modbus_slot(static_cast<int>(slot), m_link, *suite_slots[slot],
                                suite_slots[slot] == &many_floats ? "timeout_ms = 2000\n" : "");
        text += "[slot." + std::to_string(simulated_slot) +
                "]\ntransport = \"simulator\"\nchannels = 3\n";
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
        // The port is closed before its file goes, and the old file goes before the new one is
        // built. Assigning the result of make_unique alone would construct the new file while the
        // old one still exists.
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
            // Room for 64 values covers the largest module here, many_floats with 62 channels.
            std::array<float, 64> all{};
            int32_t count = 0;
            // A fatal failure in this helper returns from the helper only; the calling test goes
            // on.
            ASSERT_TRUE(pac_ReadAIAllExt(m_port, module.slot, all.data(), 64, &count))
                << module.slot;
            EXPECT_EQ(count, channels);
            for (int16_t channel = 0; channel < channels; ++channel) {
                // Set anew for each channel, so a call that reports success without storing a
                // value does not pass on the previous channel's result.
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
    std::vector<Module> modules;
    for (std::size_t slot = 0; slot < suite_slots.size(); ++slot)
        modules.push_back({static_cast<int16_t>(slot), suite_slots[slot]->expected()});
    // The simulated module shares the backplane with the Modbus ones, so its values are checked on
    // the same port.
    modules.push_back(
        {simulated_slot,
         {pacsdk::simulated::value(simulated_slot, 0), pacsdk::simulated::value(simulated_slot, 1),
          pacsdk::simulated::value(simulated_slot, 2)}});
    expect_values(modules);
}

// Eight modules take slots 0 to 7 of a backplane of their own, so slot 7 is a Modbus unit here and
// not the simulated module.
TEST_P(ModbusValues, ThirtyTwoBitIntegersInEveryOrder)
{
    const std::vector<const TestUnit*> slots = {&int32_abcd,  &int32_cdab,  &int32_badc,
                                                &int32_dcba,  &uint32_abcd, &uint32_cdab,
                                                &uint32_badc, &uint32_dcba};
    std::string text;
    std::vector<Module> modules;
    for (std::size_t slot = 0; slot < slots.size(); ++slot) {
        text += modbus_slot(static_cast<int>(slot), m_link, *slots[slot]);
        modules.push_back({static_cast<int16_t>(slot), slots[slot]->expected()});
    }
    use_backplane(text);
    expect_values(modules);
}

TEST_P(ModbusValues, HoldingAndInputRegistersAreReadByTheirOwnFunction)
{
    // Slot 0 leaves the kind to the default, slot 1 names it.
    use_backplane(modbus_slot(0, m_link, input_floats) +
                  modbus_slot(1, m_link, input_floats, "registers = \"input\"\n") +
                  modbus_slot(2, m_link, holding_floats) + modbus_slot(3, m_link, holding_raw) +
                  modbus_slot(4, m_link, input_raw));
    // The server outlives single tests and its counter runs on, so only differences between two
    // readings mean anything.
    const int before = m_server->stats().requests;
    expect_values({{0, input_floats.expected()},
                   {1, input_floats.expected()},
                   {2, holding_floats.expected()},
                   {3, holding_raw.expected()},
                   {4, input_raw.expected()}});
    // Each module is read once for all its channels and once for each channel.
    EXPECT_EQ(m_server->stats().requests - before, 3 * (1 + 3) + 2 * (1 + 4));
    // Channel 1 of three floats starts after the two registers of channel 0, hence first register
    // + 2 and a length of 2. The server's statistics describe its latest request, so they are
    // fetched right after the read.
    float value = untouched;
    ASSERT_TRUE(pac_ReadAI(m_port, 2, 1, 3, &value));
    const ServerStats one = m_server->stats();
    EXPECT_EQ(one.unit, holding_floats.unit);
    EXPECT_EQ(one.address, holding_floats.first_register + 2);
    EXPECT_EQ(one.count, 2);
}

// A float channel takes two registers and a 16-bit channel one, which gives the offsets and
// lengths in the table. Channel 7 of slot 3 starts at 7 × 2 = 14, channel 5 of slot 4 at 5, and
// reading all 62 floats of slot 6 asks for 124 registers at once.
TEST_P(ModbusValues, EachReadIsOneRequestForItsRegistersOnly)
{
    struct Read {
        int16_t slot, channel; // channel -1: all channels
        // The request's first register counted from the module's first, and its length.
        int offset, count;
    };
    const std::vector<Read> reads = {
        {0, 0, 0, 2},    {3, 7, 14, 2},  {4, 5, 5, 1},  {5, 0, 0, 1},
        {6, 61, 122, 2}, {0, -1, 0, 16}, {4, -1, 0, 6}, {6, -1, 0, 124},
    };
    for (const Read& read : reads) {
        const int before = m_server->stats().requests;
        std::array<float, 64> values{};
        int32_t count = 0;
        const bool done = read.channel < 0
                              ? pac_ReadAIAllExt(m_port, read.slot, values.data(), 64, &count)
                              : pac_ReadAI(m_port, read.slot, read.channel, channels_of(read.slot),
                                           values.data());
        ASSERT_TRUE(done) << read.slot << "/" << read.channel;
        const ServerStats after = m_server->stats();
        const TestUnit& unit = *suite_slots[read.slot];
        EXPECT_EQ(after.requests - before, 1) << read.slot << "/" << read.channel;
        EXPECT_EQ(after.unit, unit.unit);
        EXPECT_EQ(after.address, unit.first_register + read.offset);
        EXPECT_EQ(after.count, read.count);
    }
}

// Both the channel and the stated total are checked before anything goes on the wire. Slot 0 has 8
// channels, so channel 8, channel -1 and a total of 7 are all refused; so are a total above the
// module's own and a negative one. The output must stay as it was, and the request counter must
// not move.
TEST_P(ModbusValues, ReadsOutsideTheModuleSendNothing)
{
    struct Case {
        int16_t slot, channel, total;
    };
    const int before = m_server->stats().requests;
    const int16_t first = channels_of(0);
    const int16_t last = channels_of(6);
    const std::vector<Case> cases = {{0, first, first},
                                     {0, -1, first},
                                     {0, 0, static_cast<int16_t>(first - 1)},
                                     {6, last, last},
                                     {4, 0, static_cast<int16_t>(channels_of(4) + 2)},
                                     {5, 0, static_cast<int16_t>(-channels_of(5))}};
    for (const Case& c : cases) {
        float value = untouched;
        EXPECT_FALSE(pac_ReadAI(m_port, c.slot, c.channel, c.total, &value));
        EXPECT_EQ(value, untouched);
    }
    EXPECT_EQ(m_server->stats().requests, before);
}

// The count reports the module's channels, not the number stored. With a capacity of 3 on an
// 8-channel module the count is 8, values[2] is the last one written and values[3] keeps its
// marker. A null buffer with capacity 0 is accepted and still gives the count, 62 for slot 6.
TEST_P(ModbusValues, ReadAllStoresNoMoreThanTheCapacity)
{
    std::array<float, 8> values;
    values.fill(untouched);
    int32_t count = 0;
    ASSERT_TRUE(pac_ReadAIAllExt(m_port, 0, values.data(), 3, &count));
    EXPECT_EQ(count, channels_of(0));
    EXPECT_EQ(values[2], suite_slots[0]->expected()[2]);
    EXPECT_EQ(values[3], untouched);
    ASSERT_TRUE(pac_ReadAIAllExt(m_port, 6, nullptr, 0, &count));
    EXPECT_EQ(count, channels_of(6));
}

// Every test above runs once for each transport, and the parameter itself becomes the suffix of
// the test's name.
INSTANTIATE_TEST_SUITE_P(Transports, ModbusValues, testing::Values("tcp", "rtu"),
                         [](const auto& info) { return info.param; });

} // namespace
