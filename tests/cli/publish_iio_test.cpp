// pacsdk publish of an IIO slot, on the fake ADC of a private /sys/bus: what a QoS 1 subscriber
// of Debian's mosquitto receives is what the device's channels read.
#include "backplane_file.h"
#include "fake_devices.h"
#include "fake_sysfs.h"
#include "iio_slots.h"
#include "mqtt_broker.h"
#include "tool_run.h"

#include <gtest/gtest.h>

#include <regex>

namespace
{

using namespace std::chrono_literals;

TEST(PublishIio, ASubscriberGetsEachChannelOfTheDevice)
{
    require_fake_sysfs();
    // A failed ASSERT below returns before the last line can clear the devices, so they are
    // cleared at the start as well.
    remove_every_device();
    install_device(adc);
    TestFolder folder;
    MqttBroker broker(folder);
    MqttSubscriber subscriber(folder, broker.port(), "pacsdk/#");
    const BackplaneFile backplane("controller = \"adc-box\"\n" +
                                  iio_slot(3, "local:", "ads1115", 4));
    const std::string config = folder.write(
        "publish.toml", "broker = \"mqtt://127.0.0.1:" + std::to_string(broker.port()) +
                            "\"\nstate_dir = \"" + folder.path() + "/state\"\n");
    const ToolRun run = run_tool({"publish", "--config", config, "3", "--count", "1"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    // The tool's end does not mean that the subscriber has written everything yet. The test takes
    // the offline status as the sign that the values before it are in.
    ASSERT_TRUE(wait_until([&] { return subscriber.has("pacsdk/adc-box/status", "offline"); }, 5s));
    for (std::size_t channel = 0; channel < adc_values.size(); ++channel) {
        const std::string topic = "pacsdk/adc-box/slot3/" + std::to_string(channel);
        int received = 0;
        for (const ReceivedMessage& message : subscriber.messages()) {
            if (message.topic != topic)
                continue;
            ++received;
            std::smatch value;
            // The value is whatever stands before the next comma, and it counts only when
            // "failed":false follows directly.
            ASSERT_TRUE(std::regex_search(message.payload, value,
                                          std::regex("\"value\":([^,]+),\"failed\":false")))
                << message.payload;
            // Compared without a tolerance: the decimal text must give back the very same float.
            EXPECT_EQ(std::stof(value[1].str()), adc_values[channel]) << message.payload;
        }
        // One poll was asked for, so each channel has exactly one message.
        EXPECT_EQ(received, 1) << topic;
    }
    remove_every_device();
}

} // namespace
