// A Modbus TCP server built on libmodbus's own server API (modbus_receive, modbus_reply) in a
// process of its own, so that the figures measure the client's cost rather than a slow
// server's: pymodbus spends some 250 us on each connection.
#pragma once

#include <cstdint>
#include <sys/types.h>
#include <vector>

namespace bench
{

class FastModbusPeer
{
public:
    // Serves the input registers from address 0 on loopback, to any number of clients.
    explicit FastModbusPeer(const std::vector<uint16_t>& inputRegisters);
    ~FastModbusPeer();
    FastModbusPeer(const FastModbusPeer&) = delete;
    FastModbusPeer& operator=(const FastModbusPeer&) = delete;

    int port() const { return m_port; }
    // Requests answered and connections accepted so far, counted by the server.
    long requests() const;
    long connections() const;

private:
    struct Counts;
    pid_t m_pid = -1;
    int m_port = 0;
    Counts* m_counts = nullptr;
};

} // namespace bench
