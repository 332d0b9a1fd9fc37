// What a read meets outside the peer: a resolver that never answers, and a process whose
// descriptors below FD_SETSIZE are all taken. Each runs in a child process of its own, so
// that neither the namespaces nor a library that aborts can touch the rest of the suite.
#include "PACSDK.h"
#include "backplane_file.h"
#include "child_run.h"
#include "failure_reasons.h"
#include "peers/raw_tcp_peer.h"
#include "private_network.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>
#include <unistd.h>

namespace
{

constexpr auto margin = std::chrono::milliseconds(250);

std::string tcp_module(const std::string& host, int port, int timeout_ms)
{
    return "[slot.0]\ntransport = \"tcp\"\nhost = \"" + host +
           "\"\nport = " + std::to_string(port) +
           "\nunit = 1\nformat = \"uint16\"\nchannels = 8\ntimeout_ms = " +
           std::to_string(timeout_ms) + "\n";
}

// One command as the program runs it; prints "read: DONE VALUE MS" for the parent to check.
void command()
{
    float value = -1.0f;
    const auto start = std::chrono::steady_clock::now();
    HANDLE port = uart_Open("");
    const bool done = pac_ReadAI(port, 0, 0, 8, &value);
    uart_Close(port);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    std::fprintf(stderr, "read: %d %g %lld\n", done ? 1 : 0, static_cast<double>(value),
                 static_cast<long long>(took.count()));
}

struct Read {
    bool done = false;
    float value = -1.0f;
    std::chrono::milliseconds took{0};
};

std::vector<Read> reads_in(const std::string& output)
{
    std::vector<Read> reads;
    for (std::size_t at = output.find("read: "); at != std::string::npos;
         at = output.find("read: ", at + 1)) {
        int done = 0;
        float value = 0;
        long long took = 0;
        if (std::sscanf(output.c_str() + at, "read: %d %g %lld", &done, &value, &took) == 3)
            reads.push_back({done == 1, value, std::chrono::milliseconds(took)});
    }
    return reads;
}

TEST(BoundedReads, AResolverThatNeverAnswersCostsTheReadItsTimeoutOnly)
{
    const std::string host = "pacsdk-no-answer.example";
    const ChildRun run = run_in_child([&] {
        std::string why;
        if (!enter_network_without_resolver(why)) {
            std::fprintf(stderr, "cannot make the network without a resolver: %s\n", why.c_str());
            return 2;
        }
        const BackplaneFile file(tcp_module(host, 502, 200));
        command();
        command();
        return 0;
    });
    ASSERT_EQ(run.exit_code, 0) << run.output;
    const std::vector<Read> reads = reads_in(run.output);
    ASSERT_EQ(reads.size(), 2u) << run.output;
    for (const Read& read : reads) {
        EXPECT_FALSE(read.done);
        EXPECT_LE(read.took, std::chrono::milliseconds(200) + margin) << run.output;
    }
    const std::string line = "pacsdk: slot 0 (tcp " + host +
                             ":502 unit 1): timeout after 200 ms looking up " + host + "\n";
    EXPECT_NE(run.output.find(line + "read: "), std::string::npos) << run.output;
}

// A name with two addresses, neither of which takes the connection: the line names each
// address tried and what it answered, not only the last cause.
TEST(BoundedReads, ANameWithSeveralAddressesNamesEachAddressTried)
{
    const std::string host = "pacsdk-two-addresses.example";
    const ChildRun run = run_in_child([&] {
        std::string why;
        if (!enter_network_answering({htonl(0x7F000001), htonl(0x7F000002)}, why)) {
            std::fprintf(stderr, "cannot make the network with a name server: %s\n", why.c_str());
            return 2;
        }
        const BackplaneFile file(tcp_module(host, 5020, 500));
        command();
        return 0;
    });
    ASSERT_EQ(run.exit_code, 0) << run.output;
    const std::string line = "pacsdk: slot 0 (tcp " + host +
                             ":5020 unit 1): cannot connect to any "
                             "address of " +
                             host +
                             ": 127.0.0.1:5020: Connection refused; "
                             "127.0.0.2:5020: Connection refused\n";
    EXPECT_NE(run.output.find(line + "read: 0 "), std::string::npos) << run.output;
}

// The soft limit is raised to what the test needs, and the hard one too where that is allowed
// (as root); a limit that cannot be raised is a setup that cannot be made, and says so.
bool allow_descriptors(rlim_t wanted)
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return false;
    limit.rlim_cur = std::max(limit.rlim_cur, wanted);
    limit.rlim_max = std::max(limit.rlim_max, wanted);
    if (setrlimit(RLIMIT_NOFILE, &limit) == 0)
        return true;
    std::fprintf(stderr, "cannot allow %llu descriptors: %s\n",
                 static_cast<unsigned long long>(wanted), std::strerror(errno));
    return false;
}

TEST(BoundedReads, WithEveryDescriptorBelowTheSelectLimitTakenAReadFailsCleanly)
{
    constexpr int held = 1100;
    RawTcpPeer peer(Misbehaviour::none);
    const BackplaneFile file(tcp_module("127.0.0.1", peer.port(), 500));
    const ChildRun run = run_in_child([&] {
        if (!allow_descriptors(held + 64))
            return 2;
        // Links kept from earlier tests close now rather than free a descriptor later.
        uart_Close(uart_Open(""));
        while (dup(STDIN_FILENO) < held - 1) {
        }
        command();
        // One descriptor free below the limit is enough.
        close(700);
        command();
        return 0;
    });
    ASSERT_EQ(run.exit_code, 0) << run.output;
    const std::vector<Read> reads = reads_in(run.output);
    ASSERT_EQ(reads.size(), 2u) << run.output;
    EXPECT_FALSE(reads[0].done);
    EXPECT_NE(run.output.find("pacsdk: slot 0 (tcp 127.0.0.1:" + std::to_string(peer.port()) +
                              " unit 1): " + no_free_descriptor + "\nread: 0"),
              std::string::npos)
        << run.output;
    EXPECT_TRUE(reads[1].done) << run.output;
    EXPECT_EQ(reads[1].value, 1000.0f);
}

} // namespace
