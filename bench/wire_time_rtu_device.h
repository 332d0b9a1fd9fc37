// A Modbus RTU device on the master side of a pseudo-terminal that takes as long as a real
// line would: a pseudo-terminal passes bytes at once, so the device holds each request until
// its bytes would have crossed the wire at the baud rate, and writes its answer byte by byte,
// each when its character would have ended. Both sides of a figure read from a device of
// their own, made alike.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace bench
{

class WireTimeRtuDevice
{
public:
    // Bits per character as the line is set up: 10 for 8N1. A silent device never answers.
    WireTimeRtuDevice(int baud, int bitsPerCharacter, bool silent = false);
    ~WireTimeRtuDevice();
    WireTimeRtuDevice(const WireTimeRtuDevice&) = delete;
    WireTimeRtuDevice& operator=(const WireTimeRtuDevice&) = delete;

    const std::string& path() const { return m_path; }
    // Whether it answers from the next request on.
    void setSilent(bool silent) { m_silent = silent; }
    long requests() const { return m_requests; }

private:
    void serve();
    void answer(const std::vector<uint8_t>& request, std::chrono::steady_clock::time_point heard);

    std::chrono::nanoseconds m_character;
    std::atomic<bool> m_silent;
    int m_master = -1;
    int m_stop[2] = {-1, -1};
    std::string m_path;
    std::atomic<long> m_requests{0};
    std::thread m_thread;
};

} // namespace bench
