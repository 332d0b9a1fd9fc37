// Peers that misbehave on purpose at the first request: each row says what that read returns,
// within how long, and what the next read, through a new port as the program makes it,
// returns. A wrong value is never passed on, and no read outlasts its timeout by more than a
// small margin.
#include "PACSDK.h"
#include "backplane_file.h"
#include "child_run.h"
#include "failure_reasons.h"
#include "peers/raw_rtu_device.h"
#include "peers/raw_tcp_peer.h"
#include "readme_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <pthread.h>
#include <span>
#include <string>
#include <sys/stat.h>
#include <termios.h>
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
    // The serial line's settings, where a row needs others than the defaults.
    const char* line_keys = "";
};

const PeerRow tcp_rows[] = {
    {"late", Misbehaviour::late, 300, milliseconds(400),
     "timeout after 300 ms waiting for the answer", 2},
    {"twice", Misbehaviour::twice, 300, no_delay, "", 1},
    // The copy comes after the next request: an answer to an earlier transaction is passed
    // over, and the next read takes its own.
    {"repeated apart", Misbehaviour::repeated_apart, 300, no_delay, "", 1},
    {"repeated twice apart", Misbehaviour::repeated_twice_apart, 300, no_delay, "", 1},
    {"trailing bytes", Misbehaviour::trailing, 300, no_delay, "", 1},
    {"next transaction id", Misbehaviour::next_id, 300, no_delay, "", 1},
    // A whole answer that is refused leaves the connection in step, and it is kept.
    {"wrong unit", Misbehaviour::wrong_unit, 300, no_delay, "unit 2 answered for unit 1", 1},
    {"exception", Misbehaviour::exception, 300, no_delay, "exception 2: illegal data address", 1},
    {"fewer registers than asked", Misbehaviour::fewer_registers, 300, no_delay,
     "answer with 0 data bytes to a request for 2", 1},
    // A header that disagrees with what follows it is of no known meaning: the connection goes.
    {"length field 7 too long", Misbehaviour::length_field_long, 300, no_delay,
     "answer whose length field counts 12 bytes where 5 follow", 2},
    {"length field 2 too short", Misbehaviour::length_field_short, 300, no_delay,
     "answer whose length field counts 3 bytes where 5 follow", 2},
    {"protocol id 1", Misbehaviour::protocol_id_one, 300, no_delay,
     "answer with protocol id 1 instead of 0 (Modbus)", 2},
    {"slow connect then silence", Misbehaviour::slow_connect_then_silence, 1500, no_delay,
     "timeout after 1500 ms waiting for the answer", 2},
    // The next read finds its kept connection closed and connects afresh, once.
    {"closed between reads", Misbehaviour::close_after_answer, 300, no_delay, "", 2},
    {"closed during the answer", Misbehaviour::close_during_answer, 300, no_delay,
     "the connection was closed during the answer", 2},
};

void check_row(const PeerRow& row, const ReadResult& first, const ReadResult& next,
               const std::string& where, milliseconds bound, milliseconds next_bound)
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
    EXPECT_LE(next.took, next_bound);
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
        const milliseconds bound = milliseconds(row.timeout_ms) + margin;
        check_row(row, first, next, "tcp 127.0.0.1:" + port + " unit 1", bound, bound);
        EXPECT_EQ(peer.connections(), row.connections);
        EXPECT_EQ(peer.requests(), 2);
    }
}

// A gateway that floods its connection after one answer fails the next read within its
// timeout, however fast the bytes come; the read after it connects afresh.
TEST(HostilePeers, AFloodingGatewayFailsTheNextReadInTime)
{
    RawTcpPeer peer(Misbehaviour::flood);
    const BackplaneFile file(module(
        "transport = \"tcp\"\nhost = \"127.0.0.1\"\nport = " + std::to_string(peer.port()) + "\n",
        100));
    const ReadResult first = read_channel(0);
    EXPECT_TRUE(first.done) << first.line;
    const ReadResult flooded = read_channel(5);
    EXPECT_FALSE(flooded.done);
    EXPECT_EQ(flooded.value, untouched);
    EXPECT_LE(flooded.took, milliseconds(100) + margin);
    const ReadResult next = read_channel(5);
    EXPECT_TRUE(next.done) << next.line;
    EXPECT_EQ(next.value, value_of(5));
    EXPECT_EQ(peer.connections(), 2);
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

void take_signal(int) {}

// A program's own signals (a timer, a child's end) interrupt the library's waits, here with a
// handler that does not restart calls; the read goes on within its deadline and gives its
// value.
TEST(HostilePeers, SignalsDuringAReadNeitherFailNorLengthenIt)
{
    RawTcpPeer peer(Misbehaviour::late, milliseconds(200));
    const BackplaneFile file(module(
        "transport = \"tcp\"\nhost = \"127.0.0.1\"\nport = " + std::to_string(peer.port()) + "\n",
        1000));
    struct sigaction taken {
    };
    taken.sa_handler = take_signal;
    struct sigaction before {
    };
    ASSERT_EQ(sigaction(SIGUSR1, &taken, &before), 0);
    const pthread_t reader = pthread_self();
    std::atomic<bool> read_done = false;
    std::thread signaller([&] {
        while (!read_done) {
            pthread_kill(reader, SIGUSR1);
            std::this_thread::sleep_for(milliseconds(5));
        }
    });
    const ReadResult read = read_channel(0);
    read_done = true;
    signaller.join();
    sigaction(SIGUSR1, &before, nullptr);
    EXPECT_TRUE(read.done) << read.line;
    EXPECT_EQ(read.value, value_of(0));
    EXPECT_LE(read.took, milliseconds(1000) + margin);
}

// A connection's transactions before the last are remembered too: an answer to one of them
// that comes again later is passed over as well.
TEST(HostilePeers, AnAnswerToARequestBeforeTheLastIsPassedOver)
{
    RawTcpPeer peer(Misbehaviour::repeated_after_next);
    const BackplaneFile file(module(
        "transport = \"tcp\"\nhost = \"127.0.0.1\"\nport = " + std::to_string(peer.port()) + "\n",
        300));
    const int16_t channels_read[] = {0, 1, 5};
    for (const int16_t channel : channels_read) {
        const ReadResult read = read_channel(channel);
        EXPECT_TRUE(read.done) << "channel " << channel << ": " << read.line;
        EXPECT_EQ(read.value, value_of(channel));
    }
    EXPECT_EQ(peer.connections(), 1);
    EXPECT_EQ(peer.requests(), 3);
}

// A serial line has no transaction ids, so a late answer is kept from the next request only
// by listening, before that request, until the failed read's timeout has passed once more
// since its failure, and a repeated one by a quiet gap on the line before each request. The
// failed read itself returns at its timeout; the next read may take its own timeout and what
// is left of that wait.
const PeerRow rtu_rows[] = {
    {"late", Misbehaviour::late, 300, milliseconds(400),
     "timeout after 300 ms waiting for the answer", 0},
    {"later than one and a half timeouts", Misbehaviour::late, 400, milliseconds(650),
     "timeout after 400 ms waiting for the answer", 0},
    {"twice", Misbehaviour::twice, 300, no_delay, "", 0},
    // A copy that comes after the gap is a new frame to any master, so each row leaves the
    // device's thread a wide margin inside the gap: a loaded machine or an emulator wakes it
    // late. At 9,600 baud 3.5 characters take under 4 ms; the slot asks for 20 ms.
    {"repeated apart within frame_gap_us", Misbehaviour::repeated_apart, 300, milliseconds(8), "",
     0, "frame_gap_us = 20000\n"},
    // At 1,200 baud with parity 3.5 characters take 32 ms: a copy 10 ms after the answer is
    // inside that gap and outside any gap of a faster line.
    {"repeated apart at 1,200 baud", Misbehaviour::repeated_apart, 300, milliseconds(10), "", 0,
     "baud = 1200\nparity = \"even\"\n"},
};

TEST(HostilePeers, RtuDevicesThatMisbehaveOnceNeverGiveAWrongValue)
{
    for (const PeerRow& row : rtu_rows) {
        SCOPED_TRACE(row.name);
        RawRtuDevice device(row.misbehaviour, row.delay);
        const BackplaneFile file(
            module("transport = \"rtu\"\ndevice = \"" + device.path() + "\"\n" + row.line_keys,
                   row.timeout_ms));
        const ReadResult first = read_channel(0);
        const ReadResult next = read_channel(5);
        check_row(row, first, next, "rtu " + device.path() + " unit 1",
                  milliseconds(row.timeout_ms) + margin, 2 * milliseconds(row.timeout_ms) + margin);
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

// libmodbus knows the rates of the B constants; any other is set through termios2, and only a
// line that refuses it fails the read, with its own reason.
TEST(HostilePeers, ASerialLineTakesAnyBaudRate)
{
    for (const unsigned baud : {1200U, 921600U, 250000U, 31250U}) {
        SCOPED_TRACE(baud);
        RawRtuDevice device(Misbehaviour::none);
        const BackplaneFile file(module("transport = \"rtu\"\ndevice = \"" + device.path() +
                                            "\"\nbaud = " + std::to_string(baud) + "\n",
                                        300));
        const ReadResult read = read_channel(3);
        // qemu's user-mode emulation, which runs the armhf tests, may not pass termios2 on.
        if (read.line.ends_with("Function not implemented\n")) {
            EXPECT_EQ(read.line, "pacsdk: slot 0 (rtu " + device.path() + " unit 1): cannot set " +
                                     std::to_string(baud) + " baud on " + device.path() +
                                     ": Function not implemented\n");
            continue;
        }
        EXPECT_TRUE(read.done) << read.line;
        EXPECT_EQ(read.value, value_of(3));
        // The line receives at the rate it sends at. Under emulation a rate that qemu has no B
        // constant for cannot be seen on the line.
        if (const std::optional<RawRtuDevice::LineSpeeds> speeds = device.line_speeds()) {
            EXPECT_EQ(speeds->output, baud);
            EXPECT_EQ(speeds->input, baud);
        }
    }
}

// Over TCP a unit identifier may be 0 or 255, which a device addressed by its IP alone wants.
TEST(HostilePeers, TcpUnitsZeroAnd255Read)
{
    for (const int tcp_unit : {0, 255}) {
        RawTcpPeer peer(Misbehaviour::none);
        const BackplaneFile file("[slot.0]\ntransport = \"tcp\"\nhost = \"127.0.0.1\"\nport = " +
                                 std::to_string(peer.port()) +
                                 "\nunit = " + std::to_string(tcp_unit) +
                                 "\nformat = \"uint16\"\nchannels = 8\n");
        const ReadResult read = read_channel(3);
        EXPECT_TRUE(read.done) << tcp_unit << ": " << read.line;
        EXPECT_EQ(read.value, static_cast<float>(register_value(tcp_unit, 3))) << tcp_unit;
    }
}

// A link in use stays however long ago it was made; one unused for longer than its idle time
// is closed, and the next read connects afresh.
TEST(HostilePeers, ALinkUnusedForLongerThanItsIdleTimeIsClosed)
{
    RawTcpPeer peer(Misbehaviour::none);
    const BackplaneFile file(module("transport = \"tcp\"\nhost = \"127.0.0.1\"\nport = " +
                                        std::to_string(peer.port()) + "\nidle_s = 2\n",
                                    300));
    EXPECT_TRUE(read_channel(0).done);
    for (const int16_t channel : {int16_t{1}, int16_t{2}, int16_t{3}, int16_t{4}}) {
        std::this_thread::sleep_for(milliseconds(700));
        EXPECT_TRUE(read_channel(channel).done);
    }
    EXPECT_EQ(peer.connections(), 1);
    std::this_thread::sleep_for(milliseconds(2100));
    EXPECT_TRUE(read_channel(5).done);
    EXPECT_EQ(peer.connections(), 2);
    EXPECT_EQ(peer.requests(), 6);
}

std::string gateway_slot(int number, const RawTcpPeer& gateway)
{
    return "[slot." + std::to_string(number) +
           "]\ntransport = \"tcp\"\nhost = \"127.0.0.1\"\nport = " +
           std::to_string(gateway.port()) + "\nunit = 1\nformat = \"uint16\"\nchannels = 8\n";
}

// Two gateways on one host are told apart by their ports: each slot reads through its own
// connection, never through the other gateway's.
TEST(HostilePeers, TwoGatewaysOnOneHostAreTwoLinks)
{
    RawTcpPeer first(Misbehaviour::none);
    RawTcpPeer second(Misbehaviour::none);
    const BackplaneFile file(gateway_slot(0, first) + gateway_slot(1, second));
    HANDLE port = uart_Open("");
    float value = untouched;
    const int16_t slots_read[] = {0, 1, 0};
    for (const int16_t slot_number : slots_read)
        EXPECT_TRUE(pac_ReadAI(port, slot_number, 2, channels, &value)) << slot_number;
    uart_Close(port);
    EXPECT_EQ(first.connections(), 1);
    EXPECT_EQ(first.requests(), 2);
    EXPECT_EQ(second.connections(), 1);
    EXPECT_EQ(second.requests(), 1);
}

// Each link draws its own transaction ids, so that the ids one connection carries tell a peer
// nothing of another's, nor of the next program's.
TEST(HostilePeers, EachLinkDrawsItsOwnTransactionIds)
{
    RawTcpPeer first(Misbehaviour::none);
    RawTcpPeer second(Misbehaviour::none);
    const BackplaneFile file(gateway_slot(0, first) + gateway_slot(1, second));
    HANDLE port = uart_Open("");
    float value = untouched;
    for (int read = 0; read < 4; ++read) {
        EXPECT_TRUE(pac_ReadAI(port, 0, 1, channels, &value));
        EXPECT_TRUE(pac_ReadAI(port, 1, 1, channels, &value));
    }
    uart_Close(port);
    ASSERT_EQ(first.transactions().size(), 4U);
    EXPECT_NE(first.transactions(), second.transactions());
}

speed_t line_speed(const std::string& path)
{
    const int line = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    termios settings{};
    const bool read = line >= 0 && tcgetattr(line, &settings) == 0;
    if (line >= 0)
        close(line);
    return read ? cfgetospeed(&settings) : B0;
}

// A program that ends, by exit or by quick_exit, which skips the destructors, lets its serial
// lines go with the settings it found on them.
TEST(HostilePeers, ASerialLineIsLeftAsItWasFoundWhenTheProgramEnds)
{
    for (const bool quick : {false, true}) {
        SCOPED_TRACE(quick ? "quick_exit" : "exit");
        RawRtuDevice device(Misbehaviour::none);
        const speed_t found = line_speed(device.path());
        ASSERT_NE(found, B19200);
        const BackplaneFile file(
            module("transport = \"rtu\"\ndevice = \"" + device.path() + "\"\nbaud = 19200\n", 300));
        const ChildRun run = run_in_child([&] {
            HANDLE port = uart_Open("");
            float value = untouched;
            const bool read = pac_ReadAI(port, 0, 0, channels, &value);
            uart_Close(port);
            if (!read || line_speed(device.path()) != B19200)
                return 2;
            if (quick)
                std::quick_exit(0);
            std::exit(0);
        });
        EXPECT_EQ(run.exit_code, 0) << run.output;
        EXPECT_EQ(line_speed(device.path()), found);
        EXPECT_EQ(device.requests(), 1);
    }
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
