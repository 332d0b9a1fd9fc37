// Debian's iiod serving the fake devices over TCP on a free loopback port. A test inside the
// private namespace starts it as it is; a program outside starts it through the namespace
// script and iio_fake_tree, which become iiod in the same process. Only the iiod started here
// is ever stopped: by its process id, SIGTERM first and SIGKILL when it has not ended after a
// grace period.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

class IiodServer
{
public:
    // Runs launcher followed by "iiod -p PORT"; throws with the output when it does not start
    // listening.
    explicit IiodServer(std::vector<std::string> launcher = {});
    ~IiodServer();
    IiodServer(const IiodServer&) = delete;
    IiodServer& operator=(const IiodServer&) = delete;

    // "ip:127.0.0.1:PORT"
    std::string uri() const;

    void stop();
    // On the same port as before.
    void start();
    // Stops iiod's process in its tracks (SIGSTOP), its connections open and unanswered, and
    // lets it go on (SIGCONT).
    void freeze();
    void thaw();

private:
    void start_on(int port);

    std::vector<std::string> m_launcher;
    int m_port = 0;
    pid_t m_pid = -1;
    std::string m_log;
};
