// A build that leaves a transport out refuses every backplane file that names it, saying so,
// and still reads the simulator's slots of a file that does not.
#include "PACSDK.h"
#include "backplane_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// One transport missing from the build: the name a backplane file gives it, and the library that
// its refusal line must name.
struct LeftOut {
    std::string transport;
    std::string library;
};

// The rows follow the build's own switches, and an undefined switch counts as 0 in #if, so its
// transports are listed as left out.
std::vector<LeftOut> left_out()
{
    std::vector<LeftOut> rows;
#if !MORVANE_WITH_MODBUS
    rows.push_back({"tcp", "Modbus"});
    rows.push_back({"rtu", "Modbus"});
#endif
#if !MORVANE_WITH_IIO
    rows.push_back({"iio", "IIO"});
#endif
    return rows;
}

class LeftOutTransport : public testing::TestWithParam<LeftOut>
{
};

TEST_P(LeftOutTransport, AFileNamingItIsRefusedWithALineSayingSo)
{
    // The transport key stands on the file's second line, hence the ":2:" expected below. The slot
    // gives no host or device, and the exact comparison fails if a further complaint is printed.
    const BackplaneFile file("[slot.0]\ntransport = \"" + GetParam().transport +
                             "\"\nchannels = 8\n");
    HANDLE port = nullptr;
    const std::string said = standard_error_of([&] { port = uart_Open(""); });
    EXPECT_EQ(said,
              "pacsdk: " + file.path() + ":2: slot.0.transport: the library was built without " +
                  GetParam().library + "; backplane configuration refused, every read fails\n");
    float value = 0;
    // Opening has already reported the refusal; the read through that port must still return
    // false.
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
