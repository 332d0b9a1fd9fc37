// A TCP proxy on a free loopback port in front of a server, for an iiod that answers slowly:
// what the client sends goes on at once, and once holding is on, each piece of the server's
// answer reaches the client only after the time held. It runs on a thread of its own for one
// client at a time until the object goes.
#pragma once

#include <atomic>
#include <chrono>
#include <thread>

class HoldingProxy
{
public:
    explicit HoldingProxy(int server_port);
    ~HoldingProxy();
    HoldingProxy(const HoldingProxy&) = delete;
    HoldingProxy& operator=(const HoldingProxy&) = delete;

    int port() const { return m_port; }
    // From now on, each piece of the server's answer is held this long.
    void hold(std::chrono::milliseconds held) { m_held_ms = static_cast<int>(held.count()); }
    // From now on, the answers to the client's READ commands (an attribute's value) are held
    // this long: a context is made at once, and only its reads are slow.
    void hold_reads(std::chrono::milliseconds held)
    {
        m_read_held_ms = static_cast<int>(held.count());
    }

private:
    void serve();
    void relay(int client);

    int m_server_port;
    int m_listener = -1;
    int m_port = 0;
    int m_stop[2] = {-1, -1};
    std::atomic<int> m_held_ms{0};
    std::atomic<int> m_read_held_ms{0};
    std::thread m_thread;
};
