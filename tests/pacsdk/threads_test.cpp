// What the library promises to threads: a read keeps its port while another thread closes it,
// and reads that need the same link take turns on it instead of mixing their exchanges.
#include "PACSDK.h"
#include "backplane_file.h"
#include "peers/raw_tcp_peer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace
{

constexpr int reads_per_thread = 300;

TEST(Threads, ClosingAPortWhileAnotherThreadReadsOnItIsSafe)
{
    const BackplaneFile file("[slot.0]\ntransport = \"simulator\"\nchannels = 8\n");
    // Hands the current port to the closing thread. It starts as null, so the closer may call
    // uart_Close with null before the first open.
    std::atomic<HANDLE> shared{nullptr};
    std::atomic<bool> done{false};
    // A plain int is enough, because only the reading thread touches it.
    int wrong = 0;
    standard_error_of([&] {
        std::thread closer([&] {
            // Closes whatever handle was published last, over and over, so one handle can be
            // closed before, during and after its read, and again after the reader's own close.
            while (!done)
                uart_Close(shared.load());
        });
        // 6000 rounds, each with a fresh port, give the two threads many chances to meet at
        // different points of a read.
        for (int read = 0; read < 20 * reads_per_thread; ++read) {
            HANDLE port = uart_Open("");
            shared = port;
            float value = 0;
            // Closed under it or not, a read either fails or gives the right value.
            if (pac_ReadAI(port, 0, 1, 8, &value) && value != -3.75f)
                ++wrong;
            uart_Close(port);
        }
        // Must come before the join, or the closer would loop forever.
        done = true;
        closer.join();
    });
    EXPECT_EQ(wrong, 0);
}

TEST(Threads, ReadsOnOneLinkFromSeveralThreadsEachGetTheirOwnAnswer)
{
    RawTcpPeer peer(Misbehaviour::none);
    const BackplaneFile file("[slot.0]\ntransport = \"tcp\"\nhost = \"127.0.0.1\"\nport = " +
                             std::to_string(peer.port()) +
                             "\nunit = 1\nformat = \"uint16\"\nchannels = 8\ntimeout_ms = 2000\n");
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    // The channel is captured by value, since the loop variable changes while the threads run.
    // Each thread asks for its own channel, so an answer delivered to the wrong reader shows up as
    // a wrong value.
    for (int16_t channel = 0; channel < 4; ++channel)
        readers.emplace_back([&wrong, channel] {
            for (int read = 0; read < reads_per_thread; ++read) {
                HANDLE port = uart_Open("");
                float value = 0;
                if (!pac_ReadAI(port, 0, channel, 8, &value) ||
                    value != static_cast<float>(register_value(1, channel)))
                    ++wrong;
                uart_Close(port);
            }
        });
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(wrong, 0);
    // The readers open and close 1200 ports between them, yet the peer must see a single
    // connection and exactly one request for each read.
    EXPECT_EQ(peer.connections(), 1);
    EXPECT_EQ(peer.requests(), 4 * reads_per_thread);
}

// A read that finds its link busy for longer than its own timeout gives up, and says so.
TEST(Threads, AReadThatCannotHaveItsLinkInTimeSaysItWaitedForIt)
{
    RawTcpPeer peer(Misbehaviour::late, std::chrono::milliseconds(1000));
    const std::string link =
        "transport = \"tcp\"\nhost = \"127.0.0.1\"\nport = " + std::to_string(peer.port()) +
        "\nunit = 1\nformat = \"uint16\"\nchannels = 8\n";
    // Both slots name the same host and port and so share a link. Slot 0 can hold it for 800 ms,
    // while slot 1 gives up after 200 ms.
    const BackplaneFile file("[slot.0]\n" + link + "timeout_ms = 800\n[slot.1]\n" + link +
                             "timeout_ms = 200\n");
    HANDLE port = uart_Open("");
    std::atomic<bool> holding{false};
    bool waited_read = true;
    const std::string lines = standard_error_of([&] {
        std::thread holder([&] {
            float value = 0;
            // Set just before the read, not once the link is taken, which is why the main thread
            // still sleeps after seeing it.
            holding = true;
            pac_ReadAI(port, 0, 0, 8, &value);
        });
        while (!holding)
            std::this_thread::yield();
        // The second read starts about 300 ms in and gives up at about 500 ms, well before slot 0
        // lets go at about 800 ms.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        float value = 0;
        waited_read = pac_ReadAI(port, 1, 0, 8, &value);
        // Joining inside the capture lets slot 0's own timeout message be collected too, and keeps
        // the port open until both reads are over.
        holder.join();
    });
    uart_Close(port);
    EXPECT_FALSE(waited_read);
    const std::string where = "tcp 127.0.0.1:" + std::to_string(peer.port()) + " unit 1";
    EXPECT_NE(lines.find("pacsdk: slot 1 (" + where +
                         "): timeout after 200 ms waiting for another read on the same link\n"),
              std::string::npos)
        << lines;
    EXPECT_NE(
        lines.find("pacsdk: slot 0 (" + where + "): timeout after 800 ms waiting for the answer\n"),
        std::string::npos)
        << lines;
}

} // namespace
