// A broken invariant of the library names its condition and where it is, and ends the process,
// in an optimised build as in any other.
#include "backplane/backplane.h"
#include "common/invariant.h"
#include "iio/iio_address.h"
#include "modbus/modbus_address.h"
#include "transport/transports.h"

#include <gtest/gtest.h>

namespace
{

TEST(InvariantDeathTest, NamesItsConditionAndAborts)
{
    EXPECT_DEATH(PACSDK_INVARIANT(1 + 1 == 3),
                 "pacsdk: .*invariant_test.cpp:[0-9]+: invariant broken: 1 \\+ 1 == 3\n");
}

// A module whose link is not among the backplane's is never read through another link.
TEST(InvariantDeathTest, AModbusModuleIsReadOnlyThroughOneOfTheBackplanesLinks)
{
    pacsdk::Backplane backplane;
    pacsdk::ModbusAddress address;
    address.link = 1;
    backplane.shared.of<pacsdk::ModbusLinks>().links.resize(1);
    const pacsdk::Module module{&pacsdk::tcp_transport, 0, 8, address};
    float value = 0;
    EXPECT_DEATH(pacsdk::tcp_transport.read(nullptr, backplane, module, 0, 1, &value, nullptr),
                 "invariant broken: link < links.size\\(\\)");
}

// The range of channels is the caller's to check; a read past the module's is a fault of the
// library.
TEST(InvariantDeathTest, AReadStaysWithinTheModulesChannels)
{
    pacsdk::Backplane backplane;
    const pacsdk::Module module{&pacsdk::iio_transport, 0, 2, pacsdk::IioAddress{}};
    float values[3] = {};
    EXPECT_DEATH(pacsdk::iio_transport.read(nullptr, backplane, module, 0, 3, values, nullptr),
                 "invariant broken: first >= 0 && count >= 1 && first \\+ count <= "
                 "module.channels");
}

} // namespace
