// The simulated backplane as the program sees it: through the exported functions of the real
// libPACSDK.so, with no backplane file configured.
#include "PACSDK.h"
#include "backplane_file.h"
#include "pacsdk/simulated_slots.h"
#include "readme_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace
{

using pacsdk::slot_count;
using pacsdk::simulated::channels_in_slot;

// Stands for "not written": no read may store into a variable after a failure.
constexpr float untouched = 12345.5f;
// No module has a negative number of channels, so a count still at this value was not stored by
// the call.
constexpr int32_t untouched_count = -777;

// Gives each test a freshly opened port on the simulator and closes it afterwards, so no test
// depends on a handle another one left behind.
class SimulatedBackplane : public testing::Test
{
protected:
    void SetUp() override
    {
        // Has to come before uart_Open, since a path inherited from the shell would otherwise name
        // a backplane file and the expected values would not hold.
        unsetenv("PACSDK_CONFIG");
        if (std::filesystem::exists("/etc/pacsdk/backplane.toml"))
            GTEST_SKIP() << "a system backplane file replaces the simulator on this machine";
        m_port = uart_Open("");
        ASSERT_NE(m_port, nullptr);
    }
    void TearDown() override { uart_Close(m_port); }

    // Starts as null because googletest runs TearDown even when SetUp skips, and uart_Close then
    // gets null rather than an indeterminate handle.
    HANDLE m_port = nullptr;
};

// Reads each slot both ways, channel by channel and all at once, and holds both to the same
// formula. For an empty slot such as 2 the channel loops do not run, and what is left to check is
// that the read of the whole slot fails and leaves the count at -777.
TEST_F(SimulatedBackplane, EveryChannelOfEveryModuleReadsItsValue)
{
    for (int16_t slot = 0; slot < slot_count; ++slot) {
        const int16_t channels = channels_in_slot[slot];
        for (int16_t channel = 0; channel < channels; ++channel) {
            float value = untouched;
            ASSERT_TRUE(pac_ReadAI(m_port, slot, channel, channels, &value)) << slot;
            EXPECT_EQ(value, pacsdk::simulated::value(slot, channel)) << slot << "/" << channel;
        }
        // The largest module, in slot 3, has 32 channels, so here no slot is cut short by the
        // capacity.
        std::array<float, 32> values{};
        int32_t count = untouched_count;
        EXPECT_EQ(pac_ReadAIAllExt(m_port, slot, values.data(), 32, &count), channels > 0);
        EXPECT_EQ(count, channels > 0 ? channels : untouched_count);
        for (int16_t channel = 0; channel < channels; ++channel)
            EXPECT_EQ(values[channel], pacsdk::simulated::value(slot, channel));
    }
}

// The values the README lists, written out so that a change of formula shows here too.
TEST_F(SimulatedBackplane, LayoutIsTheDocumentedOne)
{
    EXPECT_EQ(channels_in_slot, (std::array<int16_t, 8>{8, 16, 0, 32, 4, 0, 8, 0}));
    struct Reading {
        int16_t slot, channel;
        float value;
    };
    // The values fit 100 * slot - 5 + 1.25 * channel: slot 3, channel 31 gives 300 - 5 + 38.75 =
    // 333.75. All are multiples of a quarter, which a float holds exactly, so comparing with
    // EXPECT_EQ needs no tolerance.
    for (const Reading& reading : std::vector<Reading>{{0, 0, -5.0f},
                                                       {0, 4, 0.0f},
                                                       {0, 7, 3.75f},
                                                       {1, 15, 113.75f},
                                                       {3, 31, 333.75f},
                                                       {4, 3, 398.75f},
                                                       {6, 0, 595.0f}}) {
        float value = untouched;
        ASSERT_TRUE(pac_ReadAI(m_port, reading.slot, reading.channel,
                               channels_in_slot[reading.slot], &value));
        EXPECT_EQ(value, reading.value) << reading.slot << "/" << reading.channel;
    }
}

TEST_F(SimulatedBackplane, RefusedReadsStoreNothing)
{
    struct Case {
        const char* why;
        int16_t slot, channel, total;
    };
    // The total must equal the module's channel count exactly, even when the channel itself
    // exists: 7 and 9 are both refused for slot 0, which has 8. An empty slot is refused even with
    // the matching total of 0.
    const std::vector<Case> cases = {
        {"slot below the backplane", -1, 0, 8},
        {"slot past the backplane", 8, 0, 8},
        {"slot far past the backplane", 32767, 0, 8},
        {"empty slot", 2, 0, 0},
        {"empty slot with a count", 5, 0, 8},
        {"last slot is empty", 7, 0, 8},
        {"negative channel", 0, -1, 8},
        {"channel one past the module", 0, 8, 8},
        {"channel far past the module", 3, 32767, 32},
        {"lowest channel", 1, -32768, 16},
        {"count too small", 0, 0, 7},
        {"count too large", 0, 0, 9},
        {"count zero", 4, 0, 0},
        {"count negative", 0, 0, -8},
        {"count of another slot's module", 1, 0, 32},
    };
    for (const Case& c : cases) {
        float value = untouched;
        EXPECT_FALSE(pac_ReadAI(m_port, c.slot, c.channel, c.total, &value)) << c.why;
        EXPECT_EQ(value, untouched) << c.why;
    }
    // Slot, channel and total are all valid here, so only the null pointer can cause the refusal.
    EXPECT_FALSE(pac_ReadAI(m_port, 0, 0, 8, nullptr));
}

TEST_F(SimulatedBackplane, ReadAllRefusesEmptySlotsAndMissingCount)
{
    std::array<float, 32> values;
    values.fill(untouched);
    int32_t count = untouched_count;
    for (const int16_t slot : std::initializer_list<int16_t>{-1, 2, 5, 7, 8, 32767})
        EXPECT_FALSE(pac_ReadAIAllExt(m_port, slot, values.data(), 32, &count)) << slot;
    EXPECT_FALSE(pac_ReadAIAllExt(m_port, 0, values.data(), 32, nullptr));
    // A null buffer is refused when the capacity promises room for 32 values; with a capacity of 0
    // it is accepted, as ReadAllWithNoRoomStillReportsTheCount shows. The count stays unwritten in
    // this refusal too.
    EXPECT_FALSE(pac_ReadAIAllExt(m_port, 0, nullptr, 32, &count));
    EXPECT_EQ(count, untouched_count);
    for (float value : values)
        EXPECT_EQ(value, untouched);
}

// The count reports the module's size, not the number of values stored: slot 1 with room for 5
// gives a count of 16 and five values.
TEST_F(SimulatedBackplane, ReadAllStoresNoMoreThanTheCapacity)
{
    struct Case {
        int16_t slot;
        uint32_t capacity;
    };
    for (const Case& c : std::vector<Case>{{1, 5}, {1, 16}, {3, 31}, {4, 100}, {0, 1}}) {
        // Longer than the largest capacity in the table, 100, so that a store past the module's
        // channels or past the capacity lands inside the vector, where the loop below finds it.
        std::vector<float> values(128, untouched);
        int32_t count = untouched_count;
        ASSERT_TRUE(pac_ReadAIAllExt(m_port, c.slot, values.data(), c.capacity, &count));
        EXPECT_EQ(count, channels_in_slot[c.slot]);
        const uint32_t stored = std::min<uint32_t>(c.capacity, channels_in_slot[c.slot]);
        for (uint32_t index = 0; index < values.size(); ++index) {
            const float expected = index < stored
                                       ? pacsdk::simulated::value(c.slot, static_cast<int>(index))
                                       : untouched;
            EXPECT_EQ(values[index], expected) << c.slot << " capacity " << c.capacity;
        }
    }
}

// A caller can learn how much room a slot needs by asking with no buffer and a capacity of 0,
// which succeeds.
TEST_F(SimulatedBackplane, ReadAllWithNoRoomStillReportsTheCount)
{
    int32_t count = untouched_count;
    ASSERT_TRUE(pac_ReadAIAllExt(m_port, 3, nullptr, 0, &count));
    EXPECT_EQ(count, 32);
}

TEST_F(SimulatedBackplane, OnlyLiveHandlesRead)
{
    HANDLE closed = uart_Open(nullptr);
    ASSERT_NE(closed, nullptr);
    EXPECT_NE(closed, m_port);
    EXPECT_EQ(uart_Close(closed), 0);

    int local = 0;
    std::array<float, 32> values{};
    int32_t count = untouched_count;
    float value = untouched;
    // A closed handle, null, the address of a variable that is no port, and an address with every
    // bit set. Reads must turn each away without storing anything, and uart_Close must answer -1.
    for (HANDLE stranger : {closed, HANDLE{nullptr}, HANDLE(&local), HANDLE(~uintptr_t{0})}) {
        EXPECT_FALSE(pac_ReadAI(stranger, 0, 0, 8, &value));
        EXPECT_FALSE(pac_ReadAIAllExt(stranger, 0, values.data(), 32, &count));
        EXPECT_EQ(uart_Close(stranger), -1);
    }
    EXPECT_EQ(value, untouched);
    EXPECT_EQ(count, untouched_count);
    // Closing one port leaves the others working.
    EXPECT_TRUE(pac_ReadAI(m_port, 0, 1, 8, &value));
    EXPECT_EQ(value, -3.75f);
}

// A program that keeps an old handle must not reach a port opened later through it. If handles
// were reused, the second uart_Close(first) would close the port that second stands for.
TEST_F(SimulatedBackplane, AClosedHandleIsNeverGivenOutAgain)
{
    float value = untouched;
    // Many rounds, because a memory allocator often hands a freed address out again, though not
    // necessarily at the first chance.
    for (int round = 0; round < 100; ++round) {
        HANDLE first = uart_Open("");
        ASSERT_EQ(uart_Close(first), 0);
        HANDLE second = uart_Open("");
        EXPECT_NE(second, first);
        EXPECT_FALSE(pac_ReadAI(first, 0, 0, 8, &value));
        EXPECT_EQ(uart_Close(first), -1);
        EXPECT_TRUE(pac_ReadAI(second, 0, 0, 8, &value)) << "closing the old handle closed it";
        uart_Close(second);
    }
}

// One read and the line it must write to standard error, without the newline; an empty line means
// that the read succeeds. The README test below searches the same table, so rewording a message
// means changing the library, this table and any README example together.
struct Refusal {
    bool closed_port;
    int16_t slot, channel, total;
    const char* line;
};

const Refusal refusals[] = {
    {true, 0, 0, 8, "pacsdk: slot 0: not a port that uart_Open gave out, or one already closed"},
    {false, 8, 0, 8, "pacsdk: slot 8: no such slot; slots are numbered 0 to 7"},
    {false, -1, 0, 8, "pacsdk: slot -1: no such slot; slots are numbered 0 to 7"},
    {false, 2, 0, 8, "pacsdk: slot 2: no module in this slot"},
    {false, 0, 8, 8,
     "pacsdk: slot 0 (simulator): channel 8 is not on the module, which has 8 channels"},
    {false, 0, 0, 7, "pacsdk: slot 0 (simulator): the module has 8 channels, not 7"},
    {false, 0, 0, 8, ""},
};

// Every failed read writes one line that says why; a read that succeeds writes nothing.
TEST_F(SimulatedBackplane, EachRefusedReadWritesOneLineWithItsReason)
{
    // The fixture has already opened m_port, so the notice that the first open of a process writes
    // is out before any capture starts and cannot mix with the lines compared here.
    HANDLE closed = uart_Open("");
    uart_Close(closed);
    for (const Refusal& c : refusals) {
        HANDLE port = c.closed_port ? closed : m_port;
        float value = untouched;
        // The newline is added only to a non-empty line, so the last row demands that nothing at
        // all is written.
        EXPECT_EQ(standard_error_of([&] { pac_ReadAI(port, c.slot, c.channel, c.total, &value); }),
                  c.line + std::string(*c.line != 0 ? "\n" : ""));
    }
    int32_t count = untouched_count;
    EXPECT_EQ(standard_error_of([&] { pac_ReadAIAllExt(m_port, 5, nullptr, 0, &count); }),
              "pacsdk: slot 5: no module in this slot\n");
    // Null values with a capacity of 0 are acceptable, so the null pointer reported here is the
    // one for the count.
    EXPECT_EQ(standard_error_of([&] { pac_ReadAIAllExt(m_port, 0, nullptr, 0, nullptr); }),
              "pacsdk: slot 0 (simulator): no place for the values (a null pointer)\n");
}

// The README's examples of a refused read that names no link are lines of the table.
TEST(SimulatedBackplaneReadme, ShowsOnlyRefusalsOfTheTable)
{
    // Counts the lines compared, so that the test fails when the README has no such examples or
    // the filter drops them all.
    int shown = 0;
    for (const std::string& line : readme_lines(PACSDK_README, "pacsdk: slot ")) {
        // Lines of Modbus and IIO modules belong to the tests of those backends.
        const bool names_a_link =
            line.find(" (") != std::string::npos && line.find(" (simulator)") == std::string::npos;
        // "slot 2: no module in this slot" has no parenthesis and is compared, as is a line with
        // "(simulator)"; any other parenthesis after a space skips the line, and so does the
        // placeholder "slot N".
        if (names_a_link || line.starts_with("pacsdk: slot N"))
            continue;
        ++shown;
        EXPECT_TRUE(std::any_of(std::begin(refusals), std::end(refusals),
                                [&](const Refusal& refusal) { return line == refusal.line; }))
            << "no refusal gives: " << line;
    }
    EXPECT_GT(shown, 0);
}

// Without a file the first open of a process says once where the library looked, so that a
// misspelt variable does not give simulated values without a word. CTest runs this test in a
// process of its own, so that its opens are the process's first.
TEST(SimulatorNotice, TheFirstOpenSaysOnceThatTheSimulatorIsInUse)
{
    if (std::filesystem::exists("/etc/pacsdk/backplane.toml"))
        GTEST_SKIP() << "a system backplane file replaces the simulator on this machine";
    unsetenv("PACSDK_CONFIG");
    // Capturing starts before the first open, which is the one that writes the notice; the two
    // opens after it must add nothing.
    testing::internal::CaptureStderr();
    for (int command = 0; command < 3; ++command)
        uart_Close(uart_Open(""));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "pacsdk: no backplane file (PACSDK_CONFIG is not set, nothing at "
              "/etc/pacsdk/backplane.toml); the simulated backplane is in use\n");
}

} // namespace
