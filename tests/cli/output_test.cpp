// A standard output that fails: what the command found was never written, so the tool says so
// once on standard error and ends with exit status 1, whatever the command.
#include "tool_run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>

namespace
{

struct FailingOutput {
    // Where standard output goes; closed without one.
    const char* path;
    // The whole line looked for in standard error, with its newline.
    std::string line;
};

// GoogleTest finds this by its argument's namespace and uses it to show the parameter. Streaming a
// null char pointer is undefined, hence the word for it.
void PrintTo(const FailingOutput& output, std::ostream* out)
{
    *out << (output.path != nullptr ? output.path : "closed");
}

// Every write to /dev/full fails with ENOSPC, and a write to a closed descriptor fails with EBADF,
// which gives the two texts.
const std::vector<FailingOutput> failing_outputs = {
    {"/dev/full", "pacsdk: standard output: No space left on device\n"},
    {nullptr, "pacsdk: standard output: Bad file descriptor\n"},
};

const std::vector<std::vector<std::string>> commands = {
    {"read", "0"},
    {"read", "4", "1", "--format", "json"},
    {"check"},
    {"watch", "6", "--count", "3", "--interval", "10"},
    {"watch", "0:1", "6:all", "--count", "2", "--format", "json"},
    {"watch", "all", "--count", "2", "--format", "prometheus"},
    {"--help"},
    {"--version"},
};

class OutputFails : public ::testing::TestWithParam<FailingOutput>
{
protected:
    void SetUp() override { setenv("PACSDK_CONFIG", "", 1); }
};

std::size_t times_in(const std::string& text, const std::string& part)
{
    std::size_t times = 0;
    // The search resumes one character after each find, so overlapping finds count too: "aa" is in
    // "aaa" twice.
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++times;
    return times;
}

TEST_P(OutputFails, IsSaidOnceWithExitStatusOne)
{
    for (const std::vector<std::string>& command : commands) {
        const ToolRun run = run_tool_writing_to(command, GetParam().path);
        EXPECT_EQ(run.exit_code, 1) << command.front() << run.err;
        EXPECT_EQ(times_in(run.err, GetParam().line), 1u) << command.front() << run.err;
    }
}

INSTANTIATE_TEST_SUITE_P(Outputs, OutputFails, ::testing::ValuesIn(failing_outputs));

TEST(OutputFails, AWatchStopsAtItsFirstRowThatCannotBeWritten)
{
    // TEST does not use the fixture class of the same name, so its SetUp does not run and the
    // variable is set here.
    setenv("PACSDK_CONFIG", "", 1);
    const ToolRun run =
        run_tool_writing_to({"watch", "6", "0", "--count", "3", "--interval", "10"}, "/dev/full");
    EXPECT_EQ(run.exit_code, 1);
    // Standard error is compared whole, so any further line fails the test. Of the three polls
    // asked for, the summary counts none.
    EXPECT_EQ(run.err, std::string(simulator_line) +
                           "pacsdk: standard output: No space left on device\n"
                           "pacsdk: 0 polls, 0 failed, 0 overran\n"
                           "pacsdk: channel 0: no value\n");
}

} // namespace
