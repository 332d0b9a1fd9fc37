// One serial line, however the backplane file names it and whoever else uses it: the gap
// between frames against a read's timeout, and another program on the same line.
#include "PACSDK.h"
#include "backplane_file.h"
#include "child_run.h"
#include "peers/raw_rtu_device.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace
{

using std::chrono::milliseconds;

constexpr int16_t channels = 8;

struct Read {
    bool done = false;
    float value = -1.0f;
    std::string line;
};

Read read_channel(int16_t channel)
{
    Read read;
    read.line = standard_error_of([&] {
        HANDLE port = uart_Open("");
        read.done = pac_ReadAI(port, 0, channel, channels, &read.value);
        uart_Close(port);
    });
    return read;
}

bool reads_right(int16_t channel)
{
    const Read read = read_channel(channel);
    return read.done && read.value == static_cast<float>(register_value(1, channel));
}

std::string serial_slot(const std::string& device, const std::string& keys)
{
    return "[slot.0]\ntransport = \"rtu\"\ndevice = \"" + device +
           "\"\nunit = 1\nformat = \"uint16\"\nchannels = 8\n" + keys;
}

std::string failure_line(const RawRtuDevice& device, const std::string& why)
{
    return "pacsdk: slot 0 (rtu " + device.path() + " unit 1): " + why + "\n";
}

struct GapRow {
    const char* keys;
    milliseconds gap;
};

// A gap as long as the timeout leaves no time for an answer: such a read fails at once and
// sends nothing, so that the line is quiet for the next one, which waits what is left of the
// gap and reads.
TEST(SerialLine, AReadThatCannotWaitItsGapFailsAtOnceAndSendsNothing)
{
    const GapRow rows[] = {
        {"frame_gap_us = 1000000\n", milliseconds(1000)},
        // 3.5 characters of 11 bits at 50 baud.
        {"baud = 50\nparity = \"even\"\n", milliseconds(770)},
    };
    for (const GapRow& row : rows) {
        SCOPED_TRACE(row.keys);
        RawRtuDevice device(Misbehaviour::none);
        const BackplaneFile file(
            serial_slot(device.path(), row.keys + std::string("timeout_ms = 300\n")));
        ASSERT_TRUE(reads_right(0));
        const auto heard = std::chrono::steady_clock::now();
        const Read hurried = read_channel(1);
        EXPECT_FALSE(hurried.done);
        EXPECT_EQ(hurried.line,
                  failure_line(device, "the line's gap of " +
                                           std::to_string(row.gap.count() * 1000) +
                                           " us between frames leaves no time for an answer "
                                           "within 300 ms"));
        EXPECT_EQ(device.requests(), 1);
        std::this_thread::sleep_until(heard + row.gap - milliseconds(200));
        EXPECT_TRUE(reads_right(2));
        EXPECT_EQ(device.requests(), 2);
    }
}

// Another program that has the line for its exchange makes a read wait its turn, within the
// read's own timeout; one that keeps it past that fails the read, which sends nothing.
TEST(SerialLine, AReadWaitsItsTurnWhileAnotherProgramHasTheLine)
{
    RawRtuDevice device(Misbehaviour::none);
    const BackplaneFile file(serial_slot(device.path(), "timeout_ms = 300\n"));
    const int other = open(device.path().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(flock(other, LOCK_EX), 0);
    const Read kept_out = read_channel(0);
    EXPECT_FALSE(kept_out.done);
    EXPECT_EQ(kept_out.line,
              failure_line(device, "timeout after 300 ms waiting for another program on the "
                                   "same line"));
    EXPECT_EQ(device.requests(), 0);

    std::thread letting_go([other] {
        std::this_thread::sleep_for(milliseconds(100));
        flock(other, LOCK_UN);
    });
    EXPECT_TRUE(reads_right(3));
    letting_go.join();
    close(other);
    EXPECT_EQ(device.requests(), 1);
}

int wrong_reads(int16_t channel, int reads)
{
    int wrong = 0;
    for (int read = 0; read < reads; ++read)
        wrong += reads_right(channel) ? 0 : 1;
    return wrong;
}

// Two programs reading the same unit on one line, one channel each: an answer carries no
// register address, so only taking turns on the line keeps each from the other's answer. Both
// are children, forked while this process holds none of the library's locks.
TEST(SerialLine, TwoProgramsOnOneLineEachGetTheirOwnAnswers)
{
    constexpr int reads = 150;
    RawRtuDevice device(Misbehaviour::none);
    const BackplaneFile file(serial_slot(device.path(), "timeout_ms = 2000\n"));
    const int16_t channels_read[] = {0, 5};
    ChildRun programs[2];
    std::thread starting[2];
    for (std::size_t program = 0; program < 2; ++program)
        starting[program] = std::thread([&, program] {
            programs[program] =
                run_in_child([&] { return wrong_reads(channels_read[program], reads); });
        });
    for (std::size_t program = 0; program < 2; ++program) {
        starting[program].join();
        EXPECT_EQ(programs[program].exit_code, 0) << programs[program].output;
    }
    EXPECT_EQ(device.requests(), 2 * reads);
}

} // namespace
