// A build that leaves a transport out refuses every backplane file that names it, saying so,
// and still reads the simulator's slots of a file that does not.
#include "PACSDK.h"
#include "backplane_file.h"
#include "transport/transports.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

struct LeftOut {
    std::string transport;
    std::string why;
};

// The rows of the table that this build leaves out, each with why it refuses a file.
std::vector<LeftOut> left_out()
{
    std::vector<LeftOut> rows;
    for (const pacsdk::TransportRow* row : pacsdk::transports()) {
        if (row->why_unavailable != nullptr && !row->why_unavailable().empty())
            rows.push_back({std::string(row->name), row->why_unavailable()});
    }
    return rows;
}

// This test is built only where an option leaves a transport out.
TEST(LeftOutTransport, TheBuildLeavesOneOut)
{
    EXPECT_FALSE(left_out().empty());
}

class LeftOutTransport : public testing::TestWithParam<LeftOut>
{
};

TEST_P(LeftOutTransport, AFileNamingItIsRefusedWithALineSayingSo)
{
    const BackplaneFile file("[slot.0]\ntransport = \"" + GetParam().transport +
                             "\"\nchannels = 8\n");
    HANDLE port = nullptr;
    const std::string said = standard_error_of([&] { port = uart_Open(""); });
    EXPECT_EQ(GetParam().why.rfind("the library was built without ", 0), 0u) << GetParam().why;
    EXPECT_EQ(said, "pacsdk: " + file.path() + ":2: slot.0.transport: " + GetParam().why +
                        "; backplane configuration refused, every read fails\n");
    float value = 0;
    EXPECT_FALSE(pac_ReadAI(port, 0, 0, 8, &value));
    uart_Close(port);
}

// Each transport name becomes the end of a test name, so it must be unique among the rows and hold
// only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Build, LeftOutTransport, testing::ValuesIn(left_out()),
                         [](const auto& info) { return info.param.transport; });

TEST(LeftOutTransport, TheSimulatorStillReads)
{
    const BackplaneFile file("[slot.3]\ntransport = \"simulator\"\nchannels = 32\n");
    HANDLE port = uart_Open("");
    float value = 0;
    EXPECT_TRUE(pac_ReadAI(port, 3, 0, 32, &value));
    EXPECT_EQ(value, 295.0f);
    uart_Close(port);
}

} // namespace
