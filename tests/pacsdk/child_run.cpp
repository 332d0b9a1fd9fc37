/*
 * Forks, runs the body with both output streams sent into one pipe, and collects the text and exit
 * code in the parent.
 */
#include "child_run.h"

#include <cstdio>
#include <fcntl.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

ChildRun run_in_child(const std::function<int()>& body)
{
    int output[2];
    if (pipe2(output, O_CLOEXEC) != 0)
        throw std::runtime_error("no pipe for the child's output");
    // Text left in the buffers would be copied by fork and written twice.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        dup2(output[1], STDOUT_FILENO);
        dup2(output[1], STDERR_FILENO);
        const int code = body();
        std::fflush(nullptr);
        _exit(code);
    }
    // The loop below sees end of file only once no write end is open, this one included.
    close(output[1]);
    ChildRun run;
    char chunk[4096];
    for (ssize_t got = read(output[0], chunk, sizeof chunk); got > 0;
         got = read(output[0], chunk, sizeof chunk))
        run.output.append(chunk, static_cast<std::size_t>(got));
    close(output[0]);
    int status = 0;
    waitpid(child, &status, 0);
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}
