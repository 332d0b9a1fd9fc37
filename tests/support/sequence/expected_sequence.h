// Orders of calls and messages checked as message-order tests check them: the expected
// sequence is a table, one entry a line, and one function compares it with what was
// recorded and, where they differ, prints both sides beside each other.
#pragma once

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sequence
{

using Sequence = std::vector<std::string>;

// For EXPECT_TRUE: success when the two are equal entry for entry.
testing::AssertionResult sameSequence(const Sequence& recorded, const Sequence& expected);

// The first sequence followed by the second, for paths that share their start.
Sequence then(Sequence first, const Sequence& rest);

} // namespace sequence
