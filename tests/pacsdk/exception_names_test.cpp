// A Modbus exception is said by its number and the protocol's name for it, so that a failure
// line tells a busy device from a refused address without the protocol at hand.
#include "modbus/modbus_answer.h"

#include <gtest/gtest.h>

namespace
{

TEST(ExceptionNames, EachCodeOfTheProtocolIsNamed)
{
    const std::vector<std::pair<int, std::string>> codes = {
        {1, "exception 1: illegal function"},
        {2, "exception 2: illegal data address"},
        {3, "exception 3: illegal data value"},
        {4, "exception 4: server device failure"},
        {5, "exception 5: acknowledge"},
        {6, "exception 6: server device busy"},
        {7, "exception 7: negative acknowledge"},
        {8, "exception 8: memory parity error"},
        {10, "exception 10: gateway path unavailable"},
        {11, "exception 11: gateway target device failed to respond"},
        // No code of the protocol: the number alone.
        {9, "exception 9"},
        {12, "exception 12"},
    };
    for (const auto& [code, text] : codes)
        EXPECT_EQ(pacsdk::exception_text(code), text);
}

} // namespace
