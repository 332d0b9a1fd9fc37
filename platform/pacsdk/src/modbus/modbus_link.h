// One kept connection to a Modbus device: a TCP connection to a gateway, or an open serial
// line. A read takes it for one exchange; nothing left over from an earlier exchange can be
// taken for the answer to the next one.
#pragma once

#include "common/deadline.h"
#include "modbus/line_settings.h"
#include "modbus/line_turn.h"
#include "modbus/modbus_address.h"
#include "modbus/modbus_answer.h"
#include "modbus/unanswered.h"

#include <modbus.h>

#include <array>
#include <mutex>
#include <optional>
#include <random>

namespace pacsdk
{

class ModbusLink
{
public:
    explicit ModbusLink(LinkSettings settings);
    ~ModbusLink();
    ModbusLink(const ModbusLink&) = delete;
    ModbusLink& operator=(const ModbusLink&) = delete;

    const LinkSettings& settings() const { return m_settings; }
    bool connected() const { return m_context != nullptr; }
    Deadline::Clock::time_point last_used() const { return m_last_used; }

    Result<> connect(const Deadline& deadline);

    // Takes the settings that the backplane file now gives the same gateway or line. A serial
    // line whose framing changes is opened afresh at the next exchange; what it remembers of a
    // failed read stays, since that belongs to the line.
    void suit(const LinkSettings& settings);

    // Sends the request and takes its answer: the registers, or why not and what that leaves
    // of the link.
    Answered<std::vector<uint16_t>> exchange(const ReadRequest& request, const Deadline& deadline);

    // After a failure the link cannot be trusted to be in step. A TCP connection is closed; a
    // serial line stays open and remembers the failure and the failed read's timeout, within
    // which a late answer may still come, so that the failed read returns at its timeout.
    void after_failure(std::chrono::milliseconds timeout);
    // Before the next request after a failure: takes off the line whatever comes until the
    // failed read's timeout has passed since its failure. How long that took, which is no part
    // of the next read's timeout.
    Deadline::Clock::duration wait_out_failure();
    void close();

private:
    int descriptor() const { return modbus_get_socket(m_context); }
    Result<> send(const ReadRequest& request, const Deadline& deadline);
    Answered<std::vector<uint16_t>> exchange_tcp(const ReadRequest& request,
                                                 const Deadline& deadline);
    Answered<std::vector<uint16_t>> exchange_rtu(const ReadRequest& request,
                                                 const Deadline& deadline);
    // The line in this exchange's turn, the gap counted from another program's exchange and
    // the line's settings set again where that program changed them.
    Result<> take_turn(const Deadline& deadline);
    Failure gap_leaves_no_time(const Deadline& deadline) const;
    void drain_in_turn(Deadline::Clock::time_point until);
    Result<int> receive_rtu(uint8_t* answer, const Deadline& deadline);
    Answered<std::vector<uint16_t>> checked(const Answer& answer, const ReadRequest& request);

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
    // The serial line's gap between frames, and when its last byte was heard.
    std::chrono::microseconds m_frame_gap{0};
    std::chrono::microseconds m_adapter_latency{0};
    // The exchange's turn on the serial line, let go before the line closes.
    std::optional<LineTurn> m_turn;
    std::optional<LineSettingsKept> m_line_settings;
    Deadline::Clock::time_point m_last_heard{};
    // Until when a late answer to a failed serial read may still come; none since then when
    // it has passed.
    Deadline::Clock::time_point m_late_answer_until{};
    int m_unit = 0;
    Deadline::Clock::time_point m_last_used;
};

} // namespace pacsdk
