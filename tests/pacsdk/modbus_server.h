// The pymodbus test server as a child process of the test: started on a free loopback port or
// on one end of a pseudo-terminal pair, stopped and reaped when the object goes.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

struct ServerStats {
    int requests = 0;
    int unit = 0;
    int address = 0;
    int count = 0;
};

class ModbusServer
{
public:
    // transport is "tcp" or "rtu"; the server serves every unit of the tests' table.
    explicit ModbusServer(const std::string& transport);
    ~ModbusServer();
    ModbusServer(const ModbusServer&) = delete;
    ModbusServer& operator=(const ModbusServer&) = delete;

    // The TCP port, or the path of the serial device for the client.
    const std::string& address() const { return m_address; }

    ServerStats stats();

    // Ends the server and waits for it; the address then has nobody behind it.
    void stop();

private:
    std::string read_line();

    pid_t m_pid = -1;
    int m_to_server = -1;
    int m_from_server = -1;
    std::string m_address;
};
