// A scan's units share the scan's time: each gets its own timeout, never more than what is left
// of the scan, so that the scan ends within its bound whatever --timeout asks.
#include "scan_budget.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{

using namespace std::chrono_literals;
using pacsdk::Deadline;
using pacsdk::tool::ScanBudget;

TEST(ScanBudget, AUnitGetsItsTimeoutWithinWhatIsLeftOfTheScan)
{
    const ScanBudget budget(400ms);
    const Deadline::Clock::time_point scan_end = Deadline::Clock::now() + 400ms;
    // A timeout longer than the scan ends with the scan; a short one is the unit's own.
    EXPECT_LE(budget.for_unit(40000ms).end(), scan_end);
    EXPECT_EQ(budget.for_unit(50ms).budget(), 50ms);
    const Deadline::Clock::time_point before = Deadline::Clock::now();
    EXPECT_GE(budget.for_unit(50ms).end(), before + 50ms);
    // Later, what is left is less than the scan's whole.
    std::this_thread::sleep_for(100ms);
    EXPECT_LE(budget.for_unit(40000ms).end(), scan_end);
    EXPECT_FALSE(budget.for_unit(40000ms).passed());
}

TEST(ScanBudget, ASpentScanLeavesNoTime)
{
    const ScanBudget budget(20ms);
    const Deadline::Clock::time_point give_up = Deadline::Clock::now() + 10s;
    while (!budget.spent() && Deadline::Clock::now() < give_up)
        std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(budget.spent());
    EXPECT_TRUE(budget.for_unit(40000ms).passed());
}

} // namespace
