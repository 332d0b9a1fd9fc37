// One serial line, however the backplane file names it and whoever else uses it: the gap
// between frames against a read's timeout, and another program on the same line.
#include "PACSDK.h"
#include "backplane_file.h"
#include "child_run.h"
#include "peers/raw_rtu_device.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/file.h>
#include <thread>
#include <unistd.h>
#include <vector>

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
        // 3.5 characters of 11 bits at 110 baud, a rate that needs no termios2, which qemu's
        // user-mode emulation does not pass on.
        {"baud = 110\nparity = \"even\"\n", milliseconds(350)},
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

// A name for the device through a symbolic link, gone with the object.
class LinkToDevice
{
public:
    explicit LinkToDevice(const std::string& device)
    {
        const char* folder = std::getenv("TMPDIR");
        m_path = std::string(folder != nullptr ? folder : "/tmp") + "/pacsdk-line-" +
                 std::to_string(getpid());
        std::filesystem::create_symlink(device, m_path);
    }
    ~LinkToDevice() { std::filesystem::remove(m_path); }
    LinkToDevice(const LinkToDevice&) = delete;
    LinkToDevice& operator=(const LinkToDevice&) = delete;

    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

// The file in force replaced in one go, as an editor saves it.
void replace_file(const BackplaneFile& file, const std::string& text)
{
    const std::string next = file.path() + ".next";
    std::ofstream(next) << text;
    ASSERT_EQ(std::rename(next.c_str(), file.path().c_str()), 0);
}

struct ChangeRow {
    const char* name;
    // The slot's keys after its device and before timeout_ms = 200.
    const char* keys;
    bool through_link;
};

// A failed read's late answer belongs to the line, not to the file's version that named the
// line: whatever the new version changes of the line, the next read waits it out, and takes
// its own answer.
TEST(SerialLine, ALateAnswerIsThrownAwayWhateverTheFileChangesOfTheLine)
{
    const ChangeRow rows[] = {
        {"a comment", "# the same line\n", false},
        {"the device named through a link", "", true},
        {"a longer gap between frames", "frame_gap_us = 4000\n", false},
        {"another idle_s", "idle_s = 31\n", false},
        {"another baud rate", "baud = 19200\n", false},
    };
    for (const ChangeRow& row : rows) {
        SCOPED_TRACE(row.name);
        RawRtuDevice device(Misbehaviour::late, milliseconds(300));
        const LinkToDevice link(device.path());
        const BackplaneFile file(serial_slot(device.path(), "timeout_ms = 200\n"));
        const Read failed = read_channel(0);
        EXPECT_FALSE(failed.done);
        replace_file(file, serial_slot(row.through_link ? link.path() : device.path(),
                                       row.keys + std::string("timeout_ms = 200\n")));
        const Read next = read_channel(1);
        EXPECT_TRUE(next.done) << next.line;
        EXPECT_EQ(next.value, static_cast<float>(register_value(1, 1)))
            << "the next read took the late answer";
    }
}

// How many descriptors this process has open on the device.
int descriptors_on(const std::string& device)
{
    int open_on_device = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        const std::filesystem::path target = std::filesystem::read_symlink(entry.path(), error);
        open_on_device += !error && target == device ? 1 : 0;
    }
    return open_on_device;
}

// Reads of one line from eight threads while the file flips between versions that name the
// line by its path, through a link, or with another idle_s: the line is opened once, and no
// read takes another's answer.
TEST(SerialLine, OneLineNamedDifferentlyByTheFilesVersionsIsOpenedOnce)
{
    constexpr int threads = 8;
    constexpr int reads = 40;
    RawRtuDevice device(Misbehaviour::none);
    const LinkToDevice link(device.path());
    const std::string versions[] = {
        serial_slot(device.path(), "timeout_ms = 2000\n"),
        serial_slot(link.path(), "timeout_ms = 2000\n"),
        serial_slot(device.path(), "idle_s = 31\ntimeout_ms = 2000\n"),
    };
    const BackplaneFile file(versions[0]);
    std::atomic<int> wrong{0};
    std::atomic<int> reading{threads};
    std::vector<std::thread> readers;
    for (int16_t channel = 0; channel < threads; ++channel)
        readers.emplace_back([&, channel] {
            wrong += wrong_reads(channel, reads);
            --reading;
        });
    int most_open = 0;
    for (std::size_t flip = 1; reading > 0; ++flip) {
        replace_file(file, versions[flip % 3]);
        most_open = std::max(most_open, descriptors_on(device.path()));
        std::this_thread::sleep_for(milliseconds(7));
    }
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(most_open, 1);
    EXPECT_EQ(device.requests(), threads * reads);
}

} // namespace
