// The pacsdk tool as a child process of the test: its arguments, what it wrote on each stream
// and how it ended, within a limit that a hang cannot pass.
#pragma once

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

struct ToolRun {
    // -1 when a signal ended it, -2 when it did not end within the limit and was killed.
    int exit_code = -1;
    std::string out;
    std::string err;
};

// The library's line, on standard error, when it reads the simulated backplane because
// PACSDK_CONFIG is empty.
inline constexpr const char* simulator_line = "pacsdk: no backplane file (PACSDK_CONFIG is empty, "
                                              "nothing at /etc/pacsdk/backplane.toml); the "
                                              "simulated backplane is in use\n";

// Runs pacsdk with the arguments in the test's environment; standard input is /dev/null.
ToolRun run_tool(const std::vector<std::string>& arguments,
                 std::chrono::milliseconds limit = std::chrono::seconds(20));

// Starts pacsdk, waits `after`, sends it the signal and waits for its end; with times, the
// signal again each `after` later.
ToolRun run_tool_until_signal(const std::vector<std::string>& arguments,
                              std::chrono::milliseconds after, int signal, int times = 1);

// Waits until the condition holds, checking it every few milliseconds; false once the limit has
// passed without it.
bool wait_until(const std::function<bool()>& condition,
                std::chrono::milliseconds limit = std::chrono::seconds(10));

// A pacsdk that runs while the test acts on it: edits its file, moves its output, signals it.
class RunningTool
{
public:
    explicit RunningTool(const std::vector<std::string>& arguments);
    // Kills it if it still runs.
    ~RunningTool();
    RunningTool(const RunningTool&) = delete;
    RunningTool& operator=(const RunningTool&) = delete;

    // What it has written so far.
    std::string out() const;
    std::string err() const;
    void signal(int signal) const;
    // Waits for its end, within a limit that a hang cannot pass.
    ToolRun finish();

private:
    FILE* m_out;
    FILE* m_err;
    pid_t m_child;
    bool m_finished = false;
};

// Runs pacsdk with standard output on the file at the path, or closed without one; out is empty.
ToolRun run_tool_writing_to(const std::vector<std::string>& arguments, const char* output);
