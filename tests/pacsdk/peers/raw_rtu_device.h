// A Modbus RTU device on the master side of a pseudo-terminal, raw bytes and checksums of its
// own, that misbehaves on purpose at its first request. The library opens the other side.
#pragma once

#include "misbehaviour.h"

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class RawRtuDevice
{
public:
    explicit RawRtuDevice(Misbehaviour first, std::chrono::milliseconds delay = {});
    ~RawRtuDevice();
    RawRtuDevice(const RawRtuDevice&) = delete;
    RawRtuDevice& operator=(const RawRtuDevice&) = delete;

    // The serial device for the backplane file.
    const std::string& path() const { return m_path; }
    int requests() const { return m_requests; }
    struct LineSpeeds {
        unsigned output;
        unsigned input;
    };
    // The baud rates that the library set on the line, where the line can tell them: under
    // qemu's user-mode emulation only rates with a B constant that qemu knows are told.
    std::optional<LineSpeeds> line_speeds() const;

private:
    using Clock = std::chrono::steady_clock;

    void serve();
    void take_input();
    void answer(const std::vector<uint8_t>& request);
    void send_due();

    Misbehaviour m_first;
    std::chrono::milliseconds m_delay;
    bool m_first_answered = false;
    int m_master = -1;
    int m_stop[2] = {-1, -1};
    std::string m_path;
    std::vector<uint8_t> m_input;
    std::vector<uint8_t> m_late_answer;
    Clock::time_point m_late_due;
    std::atomic<int> m_requests{0};
    std::thread m_thread;
};
