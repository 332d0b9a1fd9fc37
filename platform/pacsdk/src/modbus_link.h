// One kept connection to a Modbus device: a TCP connection to a gateway, or an open serial
// line. A read takes it for one exchange; nothing left over from an earlier exchange can be
// taken for the answer to the next one.
#pragma once

#include "backplane.h"
#include "deadline.h"
#include "modbus_answer.h"

#include <modbus.h>

#include <array>
#include <mutex>
#include <random>

namespace pacsdk
{

class ModbusLink
{
public:
    enum class Outcome {
        answered,
        // Found closed by the peer before any byte of the answer: repeating the request on a
        // new connection is safe, since a read changes nothing at the device.
        closed_before_answer,
        failed,
    };

    explicit ModbusLink(LinkSettings settings);
    ~ModbusLink();
    ModbusLink(const ModbusLink&) = delete;
    ModbusLink& operator=(const ModbusLink&) = delete;

    const LinkSettings& settings() const { return m_settings; }
    bool connected() const { return m_context != nullptr; }
    Deadline::Clock::time_point last_used() const { return m_last_used; }
    // Held by the one read that uses the link.
    std::timed_mutex& in_use() { return m_in_use; }

    bool connect(const Deadline& deadline, std::string& why);

    // Sends the request and takes its answer; the registers on success.
    Outcome exchange(const ReadRequest& request, const Deadline& deadline,
                     std::vector<uint16_t>& registers, std::string& why);

    // After a failure the link cannot be trusted to be in step: a serial line is first left
    // to fall quiet, so that a late answer is not read as the next one.
    void close_after_failure(std::chrono::milliseconds timeout);
    void close();

private:
    int descriptor() const { return modbus_get_socket(m_context); }
    bool send(const ReadRequest& request, const Deadline& deadline, std::string& why);
    int receive(uint8_t* answer, const Deadline& deadline, std::string& why);

    uint16_t next_transaction();
    bool answers_earlier_request(const uint8_t* answer, int length) const;

    LinkSettings m_settings;
    modbus_t* m_context = nullptr;
    // The TCP request's transaction and those of the requests before it on the connection.
    // Each is drawn at random, so that no answer can be made up for a request before it was
    // sent.
    uint16_t m_transaction = 0;
    bool m_sent_any = false;
    std::array<uint16_t, 8> m_earlier{};
    std::size_t m_earlier_count = 0;
    std::minstd_rand m_random;
    // When the last answer on the serial line was taken.
    Deadline::Clock::time_point m_answer_taken{};
    int m_unit = 0;
    Deadline::Clock::time_point m_last_used;
    std::timed_mutex m_in_use;
};

} // namespace pacsdk
