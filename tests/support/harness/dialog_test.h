// The fixture of every test that opens a window: a fresh journal and library script before,
// and after, the check that the test left no window on the screen.
#pragma once

#include <gtest/gtest.h>

namespace harness
{

class DialogTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
};

} // namespace harness
