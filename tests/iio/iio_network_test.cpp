// The IIO backend over the network: the fake devices served by iiod, an iiod that goes away
// and comes back, and a peer that accepts and never answers.
#include "backplane_file.h"
#include "fake_devices.h"
#include "holding_proxy.h"
#include "iio_slots.h"
#include "iiod_server.h"
#include "silent_listener.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>

namespace
{

using namespace std::chrono_literals;

// Room for a loaded machine on top of a slot's timeout; a read that hangs takes seconds.
constexpr auto margin = 1500ms;

class NetworkIio : public ::testing::Test
{
protected:
    void SetUp() override
    {
        remove_every_device();
        install_device(adc);
        m_iiod = std::make_unique<IiodServer>();
    }
    void TearDown() override
    {
        forget_contexts();
        m_iiod.reset();
        remove_every_device();
    }

    std::unique_ptr<IiodServer> m_iiod;
};

template <typename Call> std::chrono::milliseconds time_of(Call call)
{
    const auto started = std::chrono::steady_clock::now();
    call();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 started);
}

TEST_F(NetworkIio, ChannelsReadAsLocallyAndSlotsOfOneContextShareIt)
{
    const BackplaneFile file(
        iio_slot(0, m_iiod->uri(), "ads1115", 4) +
        iio_slot(1, m_iiod->uri(), "iio:device0", 2, "channel_ids = [\"voltage2\", \"voltage0\"]"));
    HANDLE port = uart_Open("");
    expect_adc_values(port, 0);
    const int with_one_context = open_descriptors();
    const ReadAll other = read_all(port, 1, 2);
    ASSERT_TRUE(other.ok) << other.failure;
    EXPECT_EQ(std::vector<float>(other.values.begin(), other.values.begin() + 2),
              (std::vector<float>{adc_values[2], adc_values[0]}));
    EXPECT_EQ(open_descriptors(), with_one_context);
    uart_Close(port);
}

// The read that finds its kept context gone tries a fresh one within the same timeout, and
// says why that one cannot be had.
TEST_F(NetworkIio, AStoppedIiodFailsInTimeAndTheReadAfterItIsBackWorks)
{
    const BackplaneFile file(iio_slot(0, m_iiod->uri(), "ads1115", 4, "timeout_ms = 500"));
    const std::string refused = "pacsdk: slot 0 (iio " + m_iiod->uri() +
                                " ads1115 voltage0): cannot make the context: Connection refused\n";
    HANDLE port = uart_Open("");
    ASSERT_TRUE(read_ai(port, 0, 0, 4).ok);
    m_iiod->stop();
    Read lost;
    EXPECT_LT(time_of([&] { lost = read_ai(port, 0, 0, 4); }), 500ms + margin);
    EXPECT_EQ(lost.failure, refused);
    EXPECT_EQ(read_ai(port, 0, 0, 4).failure, refused);
    m_iiod->start();
    const Read back = read_ai(port, 0, 0, 4);
    EXPECT_TRUE(back.ok) << back.failure;
    EXPECT_FLOAT_EQ(back.value, adc_values[0]);
    uart_Close(port);
}

// Each command opens and closes its port; the context and its connection to iiod stay from
// one command to the next, until the backplane file names the context no more. An iiod that
// has restarted meanwhile costs the next command nothing but a fresh context.
TEST_F(NetworkIio, AContextStaysFromOneCommandToTheNext)
{
    const int before = open_descriptors();
    {
        const BackplaneFile file(iio_slot(0, m_iiod->uri(), "ads1115", 4));
        for (int command = 0; command < 3; ++command) {
            HANDLE port = uart_Open("");
            const Read read = read_ai(port, 0, 1, 4);
            EXPECT_TRUE(read.ok) << read.failure;
            uart_Close(port);
            EXPECT_EQ(open_descriptors(), before + 1) << "after command " << command;
        }
        m_iiod->stop();
        m_iiod->start();
        HANDLE port = uart_Open("");
        const Read read = read_ai(port, 0, 1, 4);
        EXPECT_TRUE(read.ok) << read.failure;
        EXPECT_FLOAT_EQ(read.value, adc_values[1]);
        uart_Close(port);
        EXPECT_EQ(open_descriptors(), before + 1);
    }
    forget_contexts();
    EXPECT_EQ(open_descriptors(), before);
}

// libiio tells an answer that did not come in time as a broken pipe; the line says timeout.
TEST_F(NetworkIio, AFrozenIiodFailsTheReadInTimeAsATimeout)
{
    const BackplaneFile file(iio_slot(0, m_iiod->uri(), "ads1115", 4, "timeout_ms = 300"));
    HANDLE port = uart_Open("");
    ASSERT_TRUE(read_ai(port, 0, 0, 4).ok);
    m_iiod->freeze();
    Read frozen;
    const auto took = time_of([&] { frozen = read_ai(port, 0, 1, 4); });
    m_iiod->thaw();
    EXPECT_GE(took, 300ms);
    EXPECT_LT(took, 300ms + margin);
    EXPECT_FALSE(frozen.ok);
    EXPECT_EQ(frozen.failure, "pacsdk: slot 0 (iio " + m_iiod->uri() +
                                  " ads1115 voltage1): timeout after 300 ms waiting for the "
                                  "answer\n");
    const Read thawed = read_ai(port, 0, 1, 4);
    EXPECT_TRUE(thawed.ok) << thawed.failure;
    EXPECT_FLOAT_EQ(thawed.value, adc_values[1]);
    uart_Close(port);
}

// Slots of one context each wait their own timeout for iiod's answer, not the timeout of the
// slot that made the context: shorter, or longer.
TEST_F(NetworkIio, EachSlotOfASharedContextWaitsItsOwnTimeout)
{
    struct Sharing {
        int made_with_ms;
        int read_with_ms;
    };
    for (const Sharing sharing : {Sharing{2500, 300}, Sharing{300, 2500}}) {
        SCOPED_TRACE(sharing.read_with_ms);
        const BackplaneFile file(iio_slot(0, m_iiod->uri(), "ads1115", 4,
                                          "timeout_ms = " + std::to_string(sharing.made_with_ms)) +
                                 iio_slot(1, m_iiod->uri(), "ads1115", 4,
                                          "timeout_ms = " + std::to_string(sharing.read_with_ms)));
        HANDLE port = uart_Open("");
        ASSERT_TRUE(read_ai(port, 0, 0, 4).ok);
        ASSERT_TRUE(read_ai(port, 1, 0, 4).ok);
        m_iiod->freeze();
        Read frozen;
        const auto took = time_of([&] { frozen = read_ai(port, 1, 1, 4); });
        m_iiod->thaw();
        const std::chrono::milliseconds timeout(sharing.read_with_ms);
        EXPECT_GE(took, timeout);
        EXPECT_LT(took, timeout + margin);
        EXPECT_EQ(frozen.failure,
                  "pacsdk: slot 1 (iio " + m_iiod->uri() + " ads1115 voltage1): timeout after " +
                      std::to_string(sharing.read_with_ms) + " ms waiting for the answer\n");
        uart_Close(port);
        forget_contexts();
    }
}

// Each answer of iiod held 900 ms, the slot's timeout 1000 ms: each request gets what is left
// of the read's deadline, so a read of four channels fails at its timeout, not at twice it.
TEST_F(NetworkIio, ASlowIiodFailsAReadOfSeveralChannelsAtItsTimeout)
{
    const std::string iiod = m_iiod->uri();
    HoldingProxy slow(std::stoi(iiod.substr(iiod.rfind(':') + 1)));
    const std::string uri = "ip:127.0.0.1:" + std::to_string(slow.port());
    const BackplaneFile file(iio_slot(0, uri, "ads1115", 4, "timeout_ms = 1000"));
    HANDLE port = uart_Open("");
    ASSERT_TRUE(read_ai(port, 0, 0, 4).ok);
    slow.hold(900ms);
    ReadAll all;
    const auto took = time_of([&] { all = read_all(port, 0, 4); });
    EXPECT_GE(took, 1000ms);
    EXPECT_LT(took, 1500ms);
    EXPECT_FALSE(all.ok);
    EXPECT_EQ(all.failure, "pacsdk: slot 0 (iio " + uri +
                               " ads1115 voltage1): timeout after 1000 ms waiting for the "
                               "answer\n");
    uart_Close(port);
}

TEST_F(NetworkIio, APeerThatNeverAnswersFailsWithinTheTimeout)
{
    const SilentListener silent;
    const std::string uri = "ip:127.0.0.1:" + std::to_string(silent.port());
    const BackplaneFile file(iio_slot(0, uri, "ads1115", 4, "timeout_ms = 300"));
    HANDLE port = uart_Open("");
    // The second read finds the creation the first gave up on still waiting for its answer.
    for (int attempt = 0; attempt < 2; ++attempt) {
        Read read;
        const auto took = time_of([&] { read = read_ai(port, 0, 0, 4); });
        EXPECT_GE(took, 300ms);
        EXPECT_LT(took, 300ms + margin);
        EXPECT_EQ(read.failure, "pacsdk: slot 0 (iio " + uri +
                                    " ads1115 voltage0): timeout after 300 ms making the "
                                    "context\n");
    }
    uart_Close(port);
}

} // namespace
