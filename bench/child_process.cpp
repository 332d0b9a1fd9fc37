// Starting the processes of a benchmark side: the bench's own Xvfb, a child's output, peak memory
// and processor time, and the time of its first painted frame.
#include "child_process.h"
#include "measurements.h"

#include <algorithm>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bench
{

namespace
{

long long monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

// An Xvfb of the bench's own, on the display number it picks itself.
class XvfbScreen
{
public:
    XvfbScreen()
    {
        int number[2];
        if (pipe(number) != 0)
            throw std::runtime_error("no pipe");
        const std::string fd = std::to_string(number[1]);
        const char* args[] = {"Xvfb",         "-displayfd", fd.c_str(), "-screen", "0",
                              "1280x1024x24", "-nolisten",  "tcp",      nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, number[0]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        if (posix_spawnp(&m_pid, "Xvfb", &actions, nullptr, const_cast<char**>(args), environ) != 0)
            throw std::runtime_error("cannot start Xvfb");
        posix_spawn_file_actions_destroy(&actions);
        close(number[1]);
        char text[16] = {};
        const ssize_t got = read(number[0], text, sizeof text - 1);
        close(number[0]);
        if (got <= 0)
            throw std::runtime_error("Xvfb gave no display");
        m_display = ":" + std::to_string(std::stoi(text));
    }
    ~XvfbScreen()
    {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
    XvfbScreen(const XvfbScreen&) = delete;
    XvfbScreen& operator=(const XvfbScreen&) = delete;

    const std::string& display() const { return m_display; }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

const XvfbScreen& screen()
{
    static const XvfbScreen xvfb;
    return xvfb;
}

// A desktop session's runtime folder, private to the user, which the bench makes for its
// children as a session manager does: without one, each side looks up the user's name and
// may make a folder of its own in /tmp.
class RuntimeFolder
{
public:
    RuntimeFolder()
    {
        char pattern[] = "/tmp/bench-runtime-XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            throw std::runtime_error("no runtime folder");
        m_path = pattern;
    }
    ~RuntimeFolder() { rmdir(m_path.c_str()); }
    RuntimeFolder(const RuntimeFolder&) = delete;
    RuntimeFolder& operator=(const RuntimeFolder&) = delete;

    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

const std::string& runtimeFolder()
{
    static const RuntimeFolder folder;
    return folder.path();
}

// Whether the given environment sets the variable of that entry itself.
bool setIn(const std::vector<std::string>& given, const std::string& entry)
{
    const std::string name = entry.substr(0, entry.find('=') + 1);
    return std::any_of(given.begin(), given.end(),
                       [&](const std::string& variable) { return variable.starts_with(name); });
}

} // namespace

// The probe's switch and the platform a child draws on, which replace any the bench inherited.
std::vector<std::string> onXvfb()
{
    return {"BENCH_FIRST_FRAME=1", "QT_QPA_PLATFORM=xcb", "DISPLAY=" + screen().display(),
            "XDG_RUNTIME_DIR=" + runtimeFolder()};
}

const std::vector<std::string> offscreen = {"BENCH_FIRST_FRAME=1", "QT_QPA_PLATFORM=offscreen"};

std::string xvfbDisplay()
{
    return screen().display();
}

// Runs a program, found on the path unless named by its path, with the given environment before
// the bench's own and collects its output and peak memory.
Finished runChild(const std::vector<std::string>& argv, const std::vector<std::string>& given)
{
    std::vector<std::string> environment = given;
    for (char** entry = environ; *entry; ++entry) {
        const std::string variable(*entry);
        if (!variable.starts_with("QT_QPA_PLATFORM=") && !variable.starts_with("DISPLAY=") &&
            !variable.starts_with("WAYLAND_DISPLAY=") && !setIn(given, variable))
            environment.push_back(variable);
    }
    std::vector<char*> args, envs;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    for (const std::string& env : environment)
        envs.push_back(const_cast<char*>(env.c_str()));
    args.push_back(nullptr);
    envs.push_back(nullptr);
    int output[2];
    if (pipe(output) != 0)
        throw std::runtime_error("no pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    // Qt's notes would bury the table.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    if (posix_spawnp(&child, args[0], &actions, nullptr, args.data(), envs.data()) != 0)
        throw std::runtime_error("cannot start " + argv[0]);
    posix_spawn_file_actions_destroy(&actions);
    close(output[1]);
    Finished finished;
    char chunk[256];
    for (ssize_t got; (got = read(output[0], chunk, sizeof chunk)) > 0;)
        finished.output.append(chunk, static_cast<size_t>(got));
    close(output[0]);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(
            argv.back() + " failed (" + (WIFEXITED(status) ? "exit status " : "signal ") +
            std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status)) + ")");
    finished.maxRssKb = usage.ru_maxrss;
    finished.cpuSeconds =
        static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
        static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return finished;
}

// The time a child gave for its first frame: one number on a line of its own.
long long frameTimeNs(const std::string& program, const std::string& output)
{
    long long ns = 0;
    const char* end = output.data() + output.size();
    const auto [after, error] = std::from_chars(output.data(), end, ns);
    if (error != std::errc() || after == output.data() || std::string_view(after, end) != "\n")
        throw std::runtime_error(
            program + " ended without giving the time of its first frame (its output: \"" + output +
            "\")");
    return ns;
}

double firstFrameMs(const std::vector<std::string>& argv, const std::vector<std::string>& given)
{
    const long long started = monotonicNs();
    const Finished run = runChild(argv, given);
    return static_cast<double>(frameTimeNs(argv.back(), run.output) - started) / 1e6;
}

// Each round measures both sides, the side that goes first swapped from one round to the next.
SideBySide inTurns(const std::function<double(const char*)>& measure, const char* ours,
                   const char* bare)
{
    SideBySide figure;
    for (int round = 0; round < runs; ++round) {
        if (round % 2 == 0)
            figure.ours.push_back(measure(ours));
        figure.bare.push_back(measure(bare));
        if (round % 2 == 1)
            figure.ours.push_back(measure(ours));
    }
    return figure;
}

} // namespace bench
