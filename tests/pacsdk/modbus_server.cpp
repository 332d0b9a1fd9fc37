/*
 * Runs a Python Modbus server as a child process and talks to it over two pipes, one text line at
 * a time. The constructor forks, then waits for a line that begins with "ready " and keeps the
 * rest as the address. Later, stats() writes one request line and parses the four integers that
 * come back through the same read_line(). Closing the pipe to the child is the signal to end, and
 * stop() clears the pid, so the destructor may call it again.
 */
#include "modbus_server.h"

#include "test_units.h"

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

// pymodbus takes a while to import on a loaded machine.
constexpr int answer_timeout_ms = 20000;

[[noreturn]] void run_server(int from_test, int to_test, std::vector<std::string> arguments)
{
    // A test that dies takes its server with it.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The copies made by dup2 do not carry O_CLOEXEC, so they survive execv while the original
    // pipe ends close.
    dup2(from_test, STDIN_FILENO);
    dup2(to_test, STDOUT_FILENO);
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
}

} // namespace

ModbusServer::ModbusServer(const std::string& transport)
{
    std::vector<std::string> arguments = {PACSDK_TEST_PYTHON, MODBUS_TEST_SERVER, transport};
    const std::vector<std::string> units = server_arguments();
    arguments.insert(arguments.end(), units.begin(), units.end());
    int to_server[2];
    int from_server[2];
    if (pipe2(to_server, O_CLOEXEC) != 0 || pipe2(from_server, O_CLOEXEC) != 0)
        throw std::runtime_error("no pipe for the test server");
    m_pid = fork();
    if (m_pid == 0)
        run_server(to_server[0], from_server[1], arguments);
    // Without closing its copy of the child's write end, the parent would never see end of file
    // when the child dies.
    close(to_server[0]);
    close(from_server[1]);
    m_to_server = to_server[1];
    m_from_server = from_server[0];
    const std::string ready = read_line();
    if (ready.rfind("ready ", 0) != 0) {
        stop();
        throw std::runtime_error("the test server did not start: " + ready);
    }
    m_address = ready.substr(6);
}

ModbusServer::~ModbusServer()
{
    stop();
}

std::string ModbusServer::read_line()
{
    std::string line;
    char next = 0;
    pollfd readable{m_from_server, POLLIN, 0};
    // The timeout applies to each byte; on timeout or end of file the partial line is returned.
    while (poll(&readable, 1, answer_timeout_ms) == 1 && read(m_from_server, &next, 1) == 1) {
        if (next == '\n')
            return line;
        line += next;
    }
    return line;
}

ServerStats ModbusServer::stats()
{
    const char request[] = "stats\n";
    if (write(m_to_server, request, sizeof request - 1) != sizeof request - 1)
        throw std::runtime_error("the test server is gone");
    ServerStats stats;
    const std::string line = read_line();
    if (std::sscanf(line.c_str(), "%d %d %d %d", &stats.requests, &stats.unit, &stats.address,
                    &stats.count) != 4)
        throw std::runtime_error("the test server answered: " + line);
    return stats;
}

void ModbusServer::stop()
{
    if (m_pid <= 0)
        return;
    // The end of its input asks the server to stop; it is killed if it does not.
    close(m_to_server);
    int status = 0;
    for (int waited_ms = 0; waitpid(m_pid, &status, WNOHANG) == 0; waited_ms += 10) {
        // Steps of 10 ms hit 5000 exactly once, so one SIGKILL is sent and the loop goes on until
        // the child is reaped.
        if (waited_ms == 5000)
            kill(m_pid, SIGKILL);
        usleep(10000);
    }
    close(m_from_server);
    m_pid = -1;
}
