// Peers that misbehave on purpose at the first request: each row says what that read returns,
// within how long, and what the next read, through a new port as the program makes it,
// returns. A wrong value is never passed on, and no read outlasts its timeout by more than a
// small margin.
#include "PACSDK.h"
#include "backplane_file.h"
#include "failure_reasons.h"
#include "peers/raw_rtu_device.h"
#include "peers/raw_tcp_peer.h"
#include "readme_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <span>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

using std::chrono::milliseconds;

// Scheduling on a loaded machine, never the cost of a second timeout.
constexpr milliseconds margin(250);
constexpr float untouched = -1.0f;
constexpr milliseconds no_delay(0);
constexpr int unit = 1;
constexpr int16_t channels = 8;

struct ReadResult {
    bool done = false;
    float value = untouched;
    milliseconds took{0};
    std::string line;
};

// One command as the program runs it: open, one read of one channel, close.
ReadResult read_channel(int16_t channel)
{
    ReadResult result;
    result.line = standard_error_of([&] {
        const auto start = std::chrono::steady_clock::now();
        HANDLE port = uart_Open("");
        result.done = pac_ReadAI(port, 0, channel, channels, &result.value);
        uart_Close(port);
        result.took =
            std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - start);
    });
    return result;
}

float value_of(int16_t channel)
{
    return static_cast<float>(register_value(unit, channel));
}

std::string module(const std::string& link, int timeout_ms)
{
    return "[slot.0]\n" + link + "unit = " + std::to_string(unit) +
           "\nformat = \"uint16\"\nchannels = " + std::to_string(channels) +
           "\ntimeout_ms = " + std::to_string(timeout_ms) + "\n";
}

struct PeerRow {
    const char* name;
    Misbehaviour misbehaviour;
    int timeout_ms;
    milliseconds delay;
    // The reason the first read's line gives; empty when that read gives its value.
    const char* why;
    // Connections the peer saw over both reads: one when the link was kept.
    int connections;
};

const PeerRow tcp_rows[] = {
    {"late", Misbehaviour::late, 300, milliseconds(400),
     "timeout after 300 ms waiting for the answer", 2},
    {"twice", Misbehaviour::twice, 300, no_delay, "", 1},
    // The copy comes after the next request: an answer to an earlier transaction is passed
    // over, and the next read takes its own.
    {"repeated apart", Misbehaviour::repeated_apart, 300, no_delay, "", 1},
    {"trailing bytes", Misbehaviour::trailing, 300, no_delay, "", 1},
    {"next transaction id", Misbehaviour::next_id, 300, no_delay, "", 1},
    {"wrong unit", Misbehaviour::wrong_unit, 300, no_delay, "unit 2 answered for unit 1", 2},
    {"slow connect then silence", Misbehaviour::slow_connect_then_silence, 1500, no_delay,
     "timeout after 1500 ms waiting for the answer", 2},
    // The next read finds its kept connection closed and connects afresh, once.
    {"closed between reads", Misbehaviour::close_after_answer, 300, no_delay, "", 2},
    {"closed during the answer", Misbehaviour::close_during_answer, 300, no_delay,
     "the connection was closed during the answer", 2},
};

void check_row(const PeerRow& row, const ReadResult& first, const ReadResult& next,
               const std::string& where, milliseconds bound)
{
    if (*row.why == '\0') {
        EXPECT_TRUE(first.done) << first.line;
        EXPECT_EQ(first.value, value_of(0));
        EXPECT_EQ(first.line, "");
    } else {
        EXPECT_FALSE(first.done);
        EXPECT_EQ(first.value, untouched);
        EXPECT_EQ(first.line, "pacsdk: slot 0 (" + where + "): " + row.why + "\n");
    }
    EXPECT_LE(first.took, bound);
    EXPECT_TRUE(next.done) << next.line;
    EXPECT_EQ(next.value, value_of(5)) << "the next read took a stale answer";
    EXPECT_LE(next.took, bound);
}

TEST(HostilePeers, TcpPeersThatMisbehaveOnceNeverGiveAWrongValue)
{
    for (const PeerRow& row : tcp_rows) {
        SCOPED_TRACE(row.name);
        RawTcpPeer peer(row.misbehaviour, row.delay);
        const std::string port = std::to_string(peer.port());
        const BackplaneFile file(module(
            "transport = \"tcp\"\nhost = \"127.0.0.1\"\nport = " + port + "\n", row.timeout_ms));
        const ReadResult first = read_channel(0);
        const ReadResult next = read_channel(5);
        check_row(row, first, next, "tcp 127.0.0.1:" + port + " unit 1",
                  milliseconds(row.timeout_ms) + margin);
        EXPECT_EQ(peer.connections(), row.connections);
        EXPECT_EQ(peer.requests(), 2);
    }
}

// A peer cannot know the next request's transaction, so an answer made up for it in advance
// fails that read instead of giving its values.
TEST(HostilePeers, AnAnswerMadeUpForTheNextTransactionIsNeverTaken)
{
    RawTcpPeer peer(Misbehaviour::next_id_apart);
    const BackplaneFile file(module(
        "transport = \"tcp\"\nhost = \"127.0.0.1\"\nport = " + std::to_string(peer.port()) + "\n",
        300));
    const ReadResult first = read_channel(0);
    EXPECT_TRUE(first.done) << first.line;
    EXPECT_EQ(first.value, value_of(0));
    const ReadResult made_up = read_channel(5);
    EXPECT_FALSE(made_up.done) << "took the made-up value " << made_up.value;
    EXPECT_EQ(made_up.value, untouched);
    EXPECT_NE(made_up.line.find("): answer to transaction "), std::string::npos) << made_up.line;
    const ReadResult next = read_channel(5);
    EXPECT_TRUE(next.done) << next.line;
    EXPECT_EQ(next.value, value_of(5));
}

// A serial line has no transaction ids, so a late answer is kept from the next request only
// by listening on after a timeout until the line has been quiet for the timeout, at most one
// timeout more, and a repeated one by a quiet gap on the line before each request.
const PeerRow rtu_rows[] = {
    {"late", Misbehaviour::late, 300, milliseconds(400),
     "timeout after 300 ms waiting for the answer", 0},
    {"later than one and a half timeouts", Misbehaviour::late, 400, milliseconds(650),
     "timeout after 400 ms waiting for the answer", 0},
    {"twice", Misbehaviour::twice, 300, no_delay, "", 0},
    {"repeated apart", Misbehaviour::repeated_apart, 300, milliseconds(2), "", 0},
};

TEST(HostilePeers, RtuDevicesThatMisbehaveOnceNeverGiveAWrongValue)
{
    for (const PeerRow& row : rtu_rows) {
        SCOPED_TRACE(row.name);
        RawRtuDevice device(row.misbehaviour, row.delay);
        const BackplaneFile file(
            module("transport = \"rtu\"\ndevice = \"" + device.path() + "\"\n", row.timeout_ms));
        const ReadResult first = read_channel(0);
        const ReadResult next = read_channel(5);
        check_row(row, first, next, "rtu " + device.path() + " unit 1",
                  2 * milliseconds(row.timeout_ms) + margin);
        EXPECT_EQ(device.requests(), 2);
    }
}

TEST(HostilePeers, AnRs485LineThatCannotBeSetUpFailsTheReadWithItsReason)
{
    struct Case {
        const char* keys;
        const char* why;
    };
    const Case cases[] = {
        {"rs485 = true\n", "cannot switch to RS-485 mode: "},
        {"rts = \"up\"\nrts_delay_us = 500\n", "cannot drive RTS of "},
    };
    for (const Case& c : cases) {
        RawRtuDevice device(Misbehaviour::none);
        const BackplaneFile file(
            module("transport = \"rtu\"\ndevice = \"" + device.path() + "\"\n" + c.keys, 300));
        const ReadResult read = read_channel(0);
        EXPECT_FALSE(read.done) << c.keys;
        // A pseudo-terminal refuses the line's ioctl; qemu's user-mode emulation, which runs
        // the armhf tests, does not pass it on at all.
        const std::string start =
            "pacsdk: slot 0 (rtu " + device.path() + " unit 1): " + c.why + device.path() + ": ";
        EXPECT_TRUE(read.line == start + "Inappropriate ioctl for device\n" ||
                    read.line == start + "Function not implemented\n")
            << read.line;
        EXPECT_EQ(device.requests(), 0);
    }
}

TEST(HostilePeers, ALinkIdleForLongerThanItsIdleTimeIsClosed)
{
    RawTcpPeer peer(Misbehaviour::none);
    const BackplaneFile file(module("transport = \"tcp\"\nhost = \"127.0.0.1\"\nport = " +
                                        std::to_string(peer.port()) + "\nidle_s = 1\n",
                                    300));
    EXPECT_TRUE(read_channel(0).done);
    EXPECT_TRUE(read_channel(1).done);
    EXPECT_EQ(peer.connections(), 1);
    std::this_thread::sleep_for(milliseconds(1100));
    EXPECT_TRUE(read_channel(2).done);
    EXPECT_EQ(peer.connections(), 2);
    EXPECT_EQ(peer.requests(), 3);
}

// "/dev/pts/N", "/dev//pts/N", a link to it and another device node for it are one line:
// opened once, and refused when the slots on it disagree about its settings.
TEST(HostilePeers, OneSerialLineNamedByTwoPathsIsOneLine)
{
    RawRtuDevice device(Misbehaviour::none);
    const std::string other_name = "/dev/" + device.path().substr(4);
    const char* folder = std::getenv("TMPDIR");
    const std::string link_name = std::string(folder != nullptr ? folder : "/tmp") +
                                  "/pacsdk-line-" + std::to_string(getpid());
    ASSERT_EQ(symlink(device.path().c_str(), link_name.c_str()), 0);
    std::vector<std::string> names = {other_name, link_name};
    // Only root may make a device node.
    const std::string node_name = link_name + "-node";
    struct stat line {
    };
    ASSERT_EQ(stat(device.path().c_str(), &line), 0);
    if (geteuid() == 0) {
        ASSERT_EQ(mknod(node_name.c_str(), S_IFCHR | 0600, line.st_rdev), 0);
        names.push_back(node_name);
    }
    const auto slot = [](int number, const std::string& path, const std::string& baud) {
        return "[slot." + std::to_string(number) + "]\ntransport = \"rtu\"\ndevice = \"" + path +
               "\"\nbaud = " + baud + "\nunit = 1\nformat = \"uint16\"\nchannels = 8\n";
    };
    for (const std::string& second : names) {
        SCOPED_TRACE(second);
        const BackplaneFile agreeing(slot(0, device.path(), "9600") + slot(1, second, "9600"));
        HANDLE port = uart_Open("");
        float value = 0;
        EXPECT_TRUE(pac_ReadAI(port, 0, 1, 8, &value));
        EXPECT_TRUE(pac_ReadAI(port, 1, 2, 8, &value));
        EXPECT_EQ(value, value_of(2));
        uart_Close(port);

        const BackplaneFile disagreeing(slot(0, device.path(), "9600") + slot(1, second, "19200"));
        const std::string refusal = standard_error_of([] { uart_Close(uart_Open("")); });
        EXPECT_NE(
            refusal.find(
                ":10: slot.1.device: this device is already set up with other serial settings"),
            std::string::npos)
            << refusal;
    }
    unlink(link_name.c_str());
    unlink(node_name.c_str());
}

// The README's examples of a failed Modbus read give only reasons that a row here, or the
// test of a full descriptor table, expects.
TEST(HostilePeers, TheReadmeShowsOnlyReasonsThatTheRowsExpect)
{
    std::vector<std::string> reasons = {no_free_descriptor};
    for (const auto& rows :
         {std::span<const PeerRow>(tcp_rows), std::span<const PeerRow>(rtu_rows)}) {
        for (const PeerRow& row : rows)
            reasons.emplace_back(row.why);
    }
    int shown = 0;
    for (const std::string& line : readme_lines(PACSDK_README, "pacsdk: slot ")) {
        const bool modbus =
            line.find(" (tcp ") != std::string::npos || line.find(" (rtu ") != std::string::npos;
        if (!modbus || line.starts_with("pacsdk: slot N "))
            continue;
        ++shown;
        const std::string reason = line.substr(line.find("): ") + 3);
        EXPECT_NE(std::find(reasons.begin(), reasons.end(), reason), reasons.end())
            << "no row gives: " << line;
    }
    EXPECT_GT(shown, 0);
}

} // namespace
