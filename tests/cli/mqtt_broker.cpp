/*
 * Runs the broker and its clients as forked children and watches them from outside, through exit
 * states, a TCP connect and the files their output goes to. Broker and subscriber each hold a
 * ChildProcess, so the child dies with its owner. A test makes the folder first, since the broker
 * keeps a reference to it and has its configuration, persistence and log there. Next comes the
 * broker, whose constructor returns once the port accepts, and then the subscriber, whose
 * constructor returns once a message has made the round trip.
 */
#include "mqtt_broker.h"

#include "loopback.h"
#include "tool_run.h"

#include <algorithm>
#include <arpa/inet.h>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{

bool accepts(int port)
{
    const int socket_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = loopback_address(port);
    const bool connected =
        connect(socket_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(socket_fd);
    return connected;
}

std::string broker_config(const TestFolder& folder, int port, const std::string& listener)
{
    // Run by root, mosquitto leaves root for a user that cannot read the test's folder.
    const std::string user = getuid() == 0 ? "user root\n" : "";
    // The listener text comes last so that its settings fall below the listener line. Logging to
    // stderr puts the broker's messages into broker.log, which start() quotes when it throws.
    return user + "persistence true\npersistence_location " + folder.path() +
           "/\nlog_dest stderr\nlistener " + std::to_string(port) + " 127.0.0.1\n" + listener;
}

} // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& arguments, const std::string& output)
{
    // execvp takes writable strings, so argv points into this copy, which must not change
    // afterwards. All of it is built before the fork, leaving the child nothing to allocate.
    std::vector<std::string> words = arguments;
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    m_pid = fork();
    if (m_pid == 0) {
        const int nothing = open("/dev/null", O_RDONLY);
        // O_APPEND lets a broker that is started again add to the log of its earlier run.
        const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        dup2(nothing, STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        execvp(argv[0], argv.data());
        // _exit leaves without running the exit handlers and flushing the stream buffers copied
        // from the parent. A program that cannot be executed thus shows up as exit code 127 in
        // wait().
        _exit(127);
    }
    if (m_pid < 0)
        throw std::runtime_error("cannot start " + arguments.front());
}

ChildProcess::~ChildProcess()
{
    // After wait() has reaped the child m_pid is -1, and kill() with -1 would signal every process
    // the user may signal.
    if (m_pid > 0) {
        kill(m_pid, SIGCONT);
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
}

void ChildProcess::signal(int signal) const
{
    kill(m_pid, signal);
}

int ChildProcess::wait(std::chrono::milliseconds limit)
{
    int status = 0;
    // WNOHANG makes waitpid return 0 while the child still runs, so wait_until can poll it up to
    // the limit.
    const bool ended =
        wait_until([this, &status] { return waitpid(m_pid, &status, WNOHANG) == m_pid; }, limit);
    // m_pid stays set here, so the destructor still kills and reaps a child that outlasted the
    // limit.
    if (!ended)
        return -2;
    m_pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TestFolder::TestFolder()
{
    const char* folder = std::getenv("TMPDIR");
    // mkdtemp replaces the six X in place, so m_path holds the real name afterwards.
    m_path = std::string(folder != nullptr ? folder : "/tmp") + "/mqtt-XXXXXX";
    if (mkdtemp(m_path.data()) == nullptr)
        throw std::runtime_error("cannot make " + m_path);
}

TestFolder::~TestFolder()
{
    std::filesystem::remove_all(m_path);
}

std::string TestFolder::write(const std::string& name, const std::string& text, int mode) const
{
    std::string path = m_path + "/" + name;
    // The temporary stream closes at the end of the statement, so the text is on file before
    // chmod. Setting the mode apart from the writing makes it hold for an existing file and
    // whatever the umask.
    std::ofstream(path) << text;
    chmod(path.c_str(), static_cast<mode_t>(mode));
    return path;
}

std::string file_text(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

MqttBroker::MqttBroker(const TestFolder& folder, const std::string& listener)
    : m_folder(folder), m_port(free_loopback_port())
{
    m_config = folder.write("mosquitto.conf", broker_config(folder, m_port, listener));
    start();
}

MqttBroker::~MqttBroker() = default;

void MqttBroker::signal(int signal) const
{
    m_process->signal(signal);
}

void MqttBroker::stop()
{
    // Needs a running broker. If it has not ended after 10 s, reset() kills it through the
    // destructor.
    m_process->signal(SIGTERM);
    m_process->wait(std::chrono::seconds(10));
    m_process.reset();
}

void MqttBroker::start()
{
    m_process = std::make_unique<ChildProcess>(
        std::vector<std::string>{"/usr/sbin/mosquitto", "-c", m_config},
        m_folder.path() + "/broker.log");
    // The child exists before it listens, so the port is tried until a connect succeeds.
    if (!wait_until([this] { return accepts(m_port); }, std::chrono::seconds(10)))
        throw std::runtime_error("mosquitto did not start: " +
                                 file_text(m_folder.path() + "/broker.log"));
}

MqttSubscriber::MqttSubscriber(const TestFolder& folder, int port, const std::string& topics)
    : m_output(folder.path() + "/subscriber.out")
{
    // A persistent session (-c) needs a fixed client id (-i). With -v each line is the topic, a
    // space and the payload, which messages() relies on.
    std::vector<std::string> arguments = {"mosquitto_sub",
                                          "-h",
                                          "127.0.0.1",
                                          "-p",
                                          std::to_string(port),
                                          "-q",
                                          "1",
                                          "-c",
                                          "-i",
                                          "test-subscriber",
                                          "-v",
                                          "-t",
                                          topics,
                                          "-t",
                                          "ready"};
    m_process = std::make_unique<ChildProcess>(arguments, m_output);
    const bool ready = wait_until(
        [&] {
            // A message sent before the subscription stands is lost, so a new one is published
            // each round until one arrives. The output may therefore begin with several "ready 1"
            // lines.
            ChildProcess ping({"mosquitto_pub", "-h", "127.0.0.1", "-p", std::to_string(port), "-t",
                               "ready", "-m", "1", "-q", "1"},
                              "/dev/null");
            ping.wait(std::chrono::seconds(5));
            return wait_until([this] { return has("ready", "1"); }, std::chrono::milliseconds(200));
        },
        std::chrono::seconds(10));
    if (!ready)
        throw std::runtime_error("mosquitto_sub did not subscribe: " + file_text(m_output));
}

std::vector<ReceivedMessage> MqttSubscriber::messages() const
{
    std::istringstream lines(file_text(m_output));
    std::vector<ReceivedMessage> messages;
    for (std::string line; std::getline(lines, line);) {
        // Splits at the first space only: "a/b x y" gives topic "a/b" and payload "x y". A line
        // without a space is skipped.
        const std::size_t space = line.find(' ');
        if (space != std::string::npos)
            messages.push_back({line.substr(0, space), line.substr(space + 1)});
    }
    return messages;
}

bool MqttSubscriber::has(const std::string& topic, const std::string& payload) const
{
    for (const ReceivedMessage& message : messages()) {
        if (message.topic == topic && message.payload == payload)
            return true;
    }
    return false;
}

bool MqttSubscriber::has_topic(const std::string& topic) const
{
    const std::vector<ReceivedMessage> received = messages();
    return std::any_of(received.begin(), received.end(),
                       [&topic](const ReceivedMessage& message) { return message.topic == topic; });
}
