/*
 * Builds slot tables for a backplane file and runs library reads so that the result, the value and
 * the failure line come back together. Outputs start at a marker value, so a test can tell a
 * failed read that stored something from one that did not. Standard error is captured around the
 * read alone and then filtered.
 */
#include "iio_slots.h"
#include "backplane_file.h"
#include "fake_devices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

// A value that no read stores, to show that a failed read stored nothing.
constexpr float untouched = -12345.0f;

std::string iio_slot(int slot, const std::string& context, const std::string& device, int channels,
                     const std::string& extra)
{
    return "[slot." + std::to_string(slot) + "]\ntransport = \"iio\"\ncontext = \"" + context +
           "\"\ndevice = \"" + device + "\"\nchannels = " + std::to_string(channels) + "\n" +
           extra + "\n";
}

namespace
{

std::string library_lines(const std::string& written)
{
    std::istringstream lines(written);
    std::string kept;
    for (std::string line; std::getline(lines, line);) {
        // Searching backwards from position 0 can match at the start of the line only, so a prefix
        // further in does not count.
        if (line.rfind("pacsdk: ", 0) == 0)
            kept += line + "\n";
    }
    return kept;
}

} // namespace

Read read_ai(HANDLE port, int16_t slot, int16_t channel, int16_t total)
{
    Read read;
    read.value = untouched;
    read.failure = library_lines(
        standard_error_of([&] { read.ok = pac_ReadAI(port, slot, channel, total, &read.value); }));
    return read;
}

ReadAll read_all(HANDLE port, int16_t slot, uint32_t capacity)
{
    ReadAll read;
    // The extra element lies past the capacity the library is told of; it keeps the marker unless
    // a read writes too far.
    read.values.assign(capacity + 1, untouched);
    read.count = -1;
    read.failure = library_lines(standard_error_of([&] {
        read.ok = pac_ReadAIAllExt(port, slot, read.values.data(), capacity, &read.count);
    }));
    return read;
}

void expect_adc_values(HANDLE port, int16_t slot)
{
    for (int16_t channel = 0; channel < 4; ++channel) {
        const Read read = read_ai(port, slot, channel, 4);
        EXPECT_TRUE(read.ok) << read.failure;
        EXPECT_FLOAT_EQ(read.value, adc_values[channel]) << "channel " << channel;
    }
    const ReadAll all = read_all(port, slot, 32);
    ASSERT_TRUE(all.ok) << all.failure;
    EXPECT_EQ(all.count, 4);
    // The vector holds 33 elements here, so taking four is in range even when the count is wrong.
    EXPECT_EQ(std::vector<float>(all.values.begin(), all.values.begin() + 4),
              std::vector<float>(adc_values.begin(), adc_values.end()));
}

int open_descriptors()
{
    int count = 0;
    // The iterator's own descriptor on the folder is counted too, so only differences between two
    // calls mean anything.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

void forget_contexts()
{
    // The named object lives until the function returns, so its file is still there when the port
    // opens.
    const BackplaneFile simulator("[slot.0]\ntransport = \"simulator\"\nchannels = 8\n");
    uart_Close(uart_Open(""));
}
