// Debian's mosquitto broker and its subscriber as child processes of a test: the broker on a
// free loopback port with a configuration the test writes, stopped, killed and started again on
// the same port; the subscriber a QoS 1 mosquitto_sub whose lines the test reads.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

// A child process; killed and reaped when the object goes.
class ChildProcess
{
public:
    // Standard output and standard error both go to the file at `output`.
    ChildProcess(const std::vector<std::string>& arguments, const std::string& output);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    void signal(int signal) const;
    // The exit code, -1 when a signal ended it, -2 when it had not ended by the limit.
    int wait(std::chrono::milliseconds limit);

private:
    pid_t m_pid = -1;
};

// A folder of the test's own under TMPDIR, removed with all it holds when the object goes.
class TestFolder
{
public:
    TestFolder();
    ~TestFolder();
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    const std::string& path() const { return m_path; }
    // Writes the file in the folder, with the mode, and gives its path.
    std::string write(const std::string& name, const std::string& text, int mode = 0600) const;

private:
    std::string m_path;
};

// The whole text of a file, or nothing when it cannot be read.
std::string file_text(const std::string& path);

class MqttBroker
{
public:
    // `listener` is the configuration below the listener line: TLS files, logins.
    MqttBroker(const TestFolder& folder, const std::string& listener = "allow_anonymous true\n");
    ~MqttBroker();

    int port() const { return m_port; }
    void signal(int signal) const;
    // Ends it as SIGTERM does, which has it save its sessions first, and starts it again.
    void stop();
    void start();

private:
    const TestFolder& m_folder;
    int m_port;
    std::string m_config;
    std::unique_ptr<ChildProcess> m_process;
};

struct ReceivedMessage {
    std::string topic;
    std::string payload;
};

// mosquitto_sub with QoS 1 and a persistent session on PREFIX/#, ready once it has subscribed.
class MqttSubscriber
{
public:
    MqttSubscriber(const TestFolder& folder, int port, const std::string& topics);

    std::vector<ReceivedMessage> messages() const;
    // True once a message on the topic with the payload has come.
    bool has(const std::string& topic, const std::string& payload) const;
    // True once any message on the topic has come.
    bool has_topic(const std::string& topic) const;

private:
    std::string m_output;
    std::unique_ptr<ChildProcess> m_process;
};
