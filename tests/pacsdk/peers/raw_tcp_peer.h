// A Modbus TCP server on raw sockets, on a free loopback port, that misbehaves on purpose at
// its first request. It runs on a thread of its own until the object goes.
#pragma once

#include "misbehaviour.h"

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

class RawTcpPeer
{
public:
    explicit RawTcpPeer(Misbehaviour first, std::chrono::milliseconds delay = {});
    ~RawTcpPeer();
    RawTcpPeer(const RawTcpPeer&) = delete;
    RawTcpPeer& operator=(const RawTcpPeer&) = delete;

    int port() const { return m_port; }
    int connections() const { return m_connections; }
    int requests() const { return m_requests; }
    // The transaction id of each request, in the order they came.
    std::vector<int> transactions() const;

private:
    using Clock = std::chrono::steady_clock;
    struct Pending {
        int client;
        std::vector<uint8_t> bytes;
        Clock::time_point due;
    };

    void serve();
    int poll_timeout_ms() const;
    void fill_accept_queue();
    void accept_client();
    void take_input(int client);
    void answer(int client, const std::vector<uint8_t>& request);
    void send_due();
    void repeat_before(int request, const std::vector<uint8_t>& bytes);
    void drop(int client);
    void start_flood(int client);
    void stop_flood();

    Misbehaviour m_first;
    std::chrono::milliseconds m_delay;
    bool m_first_answered = false;
    int m_listener = -1;
    int m_port = 0;
    int m_stop[2] = {-1, -1};
    // The filler holds the accept queue full until it is accepted.
    int m_filler = -1;
    int m_filler_accepted = -1;
    bool m_filler_waiting = false;
    Clock::time_point m_accept_filler_at;
    std::map<int, std::vector<uint8_t>> m_clients;
    std::vector<Pending> m_pending;
    // Bytes to send just before the answer to request number m_repeat_before.
    std::vector<uint8_t> m_repeat;
    int m_repeat_before = 0;
    std::atomic<int> m_connections{0};
    std::atomic<int> m_requests{0};
    int m_flooded = -1;
    std::thread m_flooder;
    mutable std::mutex m_transactions_mutex;
    std::vector<int> m_transactions;
    std::thread m_thread;
};
