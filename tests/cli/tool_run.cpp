/*
 * Runs the tool as a child process and collects its exit code and both output streams. start forks
 * and puts the streams on files that the test holds, wait_for polls for the end, and finished then
 * reads the files and closes them. Files are used rather than pipes, so a child that writes much
 * never blocks on a reader. Parent and child share one file offset, which decides how text is
 * read: pread while the child still runs, a rewind once it has ended.
 */
#include "tool_run.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{

// Takes over the file and closes it, so no caller may use it afterwards.
std::string contents(FILE* file)
{
    std::string text;
    std::rewind(file);
    // An int keeps a byte 0xFF apart from EOF, which a char could not.
    for (int next = std::fgetc(file); next != EOF; next = std::fgetc(file))
        text += static_cast<char>(next);
    std::fclose(file);
    return text;
}

// Standard output on out, or closed when out is null.
pid_t start(const std::vector<std::string>& arguments, FILE* out, FILE* err)
{
    std::vector<std::string> words;
    if (*PACSDK_TOOL_EMULATOR != '\0')
        words.emplace_back(PACSDK_TOOL_EMULATOR);
    words.emplace_back(PACSDK_TOOL);
    words.insert(words.end(), arguments.begin(), arguments.end());
    // The pointers lead into the strings of words, so words must not change from here until execv.
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        // A command that reads standard input meets the end of file at once instead of waiting on
        // the terminal.
        const int nothing = open("/dev/null", O_RDONLY);
        dup2(nothing, STDIN_FILENO);
        if (out != nullptr)
            dup2(fileno(out), STDOUT_FILENO);
        else
            close(STDOUT_FILENO);
        dup2(fileno(err), STDERR_FILENO);
        execv(argv[0], argv.data());
        // Reached only when execv fails; _exit skips the exit handlers and stream buffers copied
        // from the test process.
        _exit(127);
    }
    if (child < 0)
        throw std::runtime_error("cannot start pacsdk");
    return child;
}

// The exit code, or -2 once the limit has passed and the child has been killed.
int wait_for(pid_t child, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            kill(child, SIGKILL);
            // Collects the killed child, so that it does not stay behind as a zombie.
            waitpid(child, &status, 0);
            return -2;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A command that runs until stopped writes its first line once it is ready for the signal.
void wait_for_output(FILE* out, pid_t child)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    const auto running = [child] {
        siginfo_t ended{};
        // WNOWAIT leaves an ended child to be collected by wait_for; si_pid stays 0 while it runs.
        return waitid(P_PID, static_cast<id_t>(child), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 &&
               ended.si_pid == 0;
    };
    struct stat written {
    };
    while (fstat(fileno(out), &written) == 0 && written.st_size == 0 && running() &&
           std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

ToolRun finished(FILE* out, FILE* err, int exit_code)
{
    ToolRun run;
    run.exit_code = exit_code;
    run.out = out != nullptr ? contents(out) : std::string();
    run.err = contents(err);
    return run;
}

// What the file holds now, read without moving the offset that the child writes at.
std::string contents_so_far(FILE* file)
{
    std::string text;
    char block[4096];
    // The length read so far is the next offset: after a full block of 4096 bytes, reading goes on
    // at 4096.
    for (ssize_t read = 0;
         (read = pread(fileno(file), block, sizeof block, static_cast<off_t>(text.size()))) > 0;)
        text.append(block, static_cast<std::size_t>(read));
    return text;
}

} // namespace

bool wait_until(const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    // The condition is checked before the clock, so it is tried once even with a limit of zero.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

RunningTool::RunningTool(const std::vector<std::string>& arguments)
    : m_out(std::tmpfile()), m_err(std::tmpfile()), m_child(start(arguments, m_out, m_err))
{
}

RunningTool::~RunningTool()
{
    // finish closes both files and collects the child, so it must run only once; out and err
    // cannot be called after it.
    if (!m_finished) {
        kill(m_child, SIGKILL);
        finish();
    }
}

std::string RunningTool::out() const
{
    return contents_so_far(m_out);
}

std::string RunningTool::err() const
{
    return contents_so_far(m_err);
}

void RunningTool::signal(int signal) const
{
    kill(m_child, signal);
}

ToolRun RunningTool::finish()
{
    m_finished = true;
    return finished(m_out, m_err, wait_for(m_child, std::chrono::seconds(10)));
}

ToolRun run_tool(const std::vector<std::string>& arguments, std::chrono::milliseconds limit)
{
    FILE* out = std::tmpfile();
    FILE* err = std::tmpfile();
    const pid_t child = start(arguments, out, err);
    return finished(out, err, wait_for(child, limit));
}

ToolRun run_tool_until_signal(const std::vector<std::string>& arguments,
                              std::chrono::milliseconds after, int signal, int times)
{
    FILE* out = std::tmpfile();
    FILE* err = std::tmpfile();
    const pid_t child = start(arguments, out, err);
    wait_for_output(out, child);
    for (int sent = 0; sent < times; ++sent) {
        // The pause comes before each signal: with 100 ms and three times, they go out about 100,
        // 200 and 300 ms after the first output.
        std::this_thread::sleep_for(after);
        kill(child, signal);
    }
    return finished(out, err, wait_for(child, std::chrono::seconds(10)));
}

ToolRun run_tool_writing_to(const std::vector<std::string>& arguments, const char* output)
{
    FILE* out = output != nullptr ? std::fopen(output, "w") : nullptr;
    FILE* err = std::tmpfile();
    const pid_t child = start(arguments, out, err);
    // The child has its own copy of the descriptor, so closing this one does not cut its output.
    if (out != nullptr)
        std::fclose(out);
    return finished(nullptr, err, wait_for(child, std::chrono::seconds(20)));
}
