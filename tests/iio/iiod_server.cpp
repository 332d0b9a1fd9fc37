/*
 * Runs iiod as a child process and steers it with signals. The constructor makes a log file, then
 * tries free ports until the child accepts a connection; a later start reuses the last port and
 * appends to the same log. The child's process id is the shared state: it is negative whenever
 * there is no child to signal or reap, which makes a repeated stop harmless.
 */
#include "iiod_server.h"
#include "loopback.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <netinet/in.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace
{

using namespace std::chrono_literals;

constexpr auto start_limit = 10s;
constexpr auto stop_grace = 1s;
constexpr int start_attempts = 3;

bool accepts(int port)
{
    const int client = socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in address = loopback_address(port);
    const bool connected =
        connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(client);
    return connected;
}

std::string text_of(const std::string& path)
{
    std::ifstream file(path);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Reaps the child when it has ended, so this is true once only; the caller must then forget the
// id, which the system may give to another process.
bool ended(pid_t pid)
{
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == pid;
}

} // namespace

IiodServer::IiodServer(std::vector<std::string> launcher) : m_launcher(std::move(launcher))
{
    const char* folder = std::getenv("TMPDIR");
    m_log = std::string(folder != nullptr ? folder : "/tmp") + "/iiod-XXXXXX";
    // mkstemp writes the chosen name over the X's in m_log itself.
    const int log = mkstemp(m_log.data());
    if (log < 0)
        throw std::runtime_error("cannot make iiod's log file");
    close(log);
    // Another program may take the free port before iiod does; a few tries make that rare.
    for (int attempt = 1;; ++attempt) {
        try {
            start_on(free_loopback_port());
            return;
        } catch (const std::runtime_error&) {
            // The third failure goes to the caller. The destructor does not run when a constructor
            // throws, so the log is removed here.
            if (attempt == start_attempts) {
                std::remove(m_log.c_str());
                throw;
            }
        }
    }
}

IiodServer::~IiodServer()
{
    stop();
    std::remove(m_log.c_str());
}

std::string IiodServer::uri() const
{
    return "ip:127.0.0.1:" + std::to_string(m_port);
}

void IiodServer::start()
{
    start_on(m_port);
}

// Overwrites m_pid, so an earlier child must have been stopped first.
void IiodServer::start_on(int port)
{
    m_port = port;
    std::vector<std::string> command = m_launcher;
    command.insert(command.end(), {IIOD, "-p", std::to_string(port)});
    std::vector<char*> argv;
    // The pointers lead into command's strings, which must stay unchanged until the spawn.
    argv.reserve(command.size() + 1);
    for (std::string& word : command)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, m_log.c_str(), O_WRONLY | O_APPEND,
                                     0);
    // Must follow the opening of standard output, since it copies that descriptor.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    // argv[0] is used as a path; PATH is not searched.
    const int spawned = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        throw std::runtime_error("cannot start " + command[0] + ": " + std::strerror(spawned));
    const auto limit = std::chrono::steady_clock::now() + start_limit;
    while (!accepts(port)) {
        const bool exited = ended(m_pid);
        if (exited || std::chrono::steady_clock::now() > limit) {
            // An ended one is reaped already; one that still runs without listening is stopped.
            if (exited)
                m_pid = -1;
            stop();
            throw std::runtime_error("iiod did not listen on port " + std::to_string(port) + ": " +
                                     text_of(m_log));
        }
        std::this_thread::sleep_for(10ms);
    }
}

// The signal only asks for a stop; iiod may still answer a request or two until it takes it,
// so the freeze waits until the child has stopped.
void IiodServer::freeze()
{
    if (m_pid < 0 || kill(m_pid, SIGSTOP) != 0)
        throw std::runtime_error("cannot stop iiod");
    // Zero does not count as stopped, so a waitpid that fails for another reason than EINTR ends
    // in the exception below.
    int status = 0;
    while (waitpid(m_pid, &status, WUNTRACED) < 0 && errno == EINTR) {
    }
    if (!WIFSTOPPED(status))
        throw std::runtime_error("iiod did not stop");
}

void IiodServer::thaw()
{
    if (m_pid >= 0)
        kill(m_pid, SIGCONT);
}

void IiodServer::stop()
{
    if (m_pid < 0)
        return;
    kill(m_pid, SIGTERM);
    // A frozen iiod takes the signal once it goes on.
    kill(m_pid, SIGCONT);
    const auto limit = std::chrono::steady_clock::now() + stop_grace;
    while (!ended(m_pid)) {
        if (std::chrono::steady_clock::now() > limit) {
            kill(m_pid, SIGKILL);
            // SIGKILL cannot be caught, so this wait without a limit only collects the child.
            waitpid(m_pid, nullptr, 0);
            break;
        }
        std::this_thread::sleep_for(10ms);
    }
    m_pid = -1;
}
