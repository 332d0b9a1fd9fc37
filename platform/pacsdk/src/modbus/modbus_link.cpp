#include "modbus/modbus_link.h"
#include "common/interrupted.h"
#include "modbus/adapter_latency.h"
#include "modbus/frame_gap.h"
#include "modbus/line_turn.h"
#include "modbus/serial_line.h"
#include "modbus/tcp_answer.h"
#include "net/tcp_connect.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <poll.h>
#include <span>
#include <sys/socket.h>
#include <thread>
#include <utility>

namespace pacsdk
{

namespace
{

constexpr int mbap_header = 7;
constexpr int rtu_checksum = 2;
// How long closing a serial line waits for another program's exchange on it to end.
constexpr std::chrono::milliseconds closing_wait(1000);

Result<> send_all(int socket, const std::vector<uint8_t>& frame, const Deadline& deadline)
{
    std::size_t sent = 0;
    while (sent < frame.size()) {
        const ssize_t done = again_if_interrupted(
            [&] { return ::send(socket, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL); });
        if (done > 0) {
            sent += static_cast<std::size_t>(done);
            continue;
        }
        pollfd writable{socket, POLLOUT, 0};
        if (errno != EAGAIN || wait_for_events(writable, deadline.end()) != 1)
            return errno == EAGAIN ? timed_out(deadline, "sending the request")
                                   : failed_with_errno("cannot send", errno);
    }
    return {};
}

// The MBAP header that libmodbus would write, but with a transaction id that the answer's
// check can compare: libmodbus's own raw requests all carry transaction 0.
std::vector<uint8_t> tcp_frame(uint16_t transaction, const ReadRequest& request)
{
    const std::vector<uint8_t> pdu = request_pdu(request);
    const auto length = static_cast<uint16_t>(pdu.size() + 1);
    std::vector<uint8_t> frame = {static_cast<uint8_t>(transaction >> 8),
                                  static_cast<uint8_t>(transaction & 0xFF),
                                  0,
                                  0,
                                  static_cast<uint8_t>(length >> 8),
                                  static_cast<uint8_t>(length & 0xFF),
                                  static_cast<uint8_t>(request.unit)};
    frame.insert(frame.end(), pdu.begin(), pdu.end());
    return frame;
}

tl::unexpected<Failure> receive_failure(const Deadline& deadline)
{
    if (errno == ETIMEDOUT)
        return timed_out(deadline, "waiting for the rest of the answer");
    if (errno == ECONNRESET)
        return failed(FailureKind::closed, "the connection was closed during the answer");
    if (errno == EMBBADCRC)
        return failed(FailureKind::bad_answer, "answer with a wrong checksum");
    return failed(FailureKind::bad_answer, std::string("broken answer: ") + modbus_strerror(errno));
}

tl::unexpected<Unanswered> out_of_step(Failure failure)
{
    return unanswered(Unanswered::Link::out_of_step, std::move(failure));
}

} // namespace

ModbusLink::ModbusLink(LinkSettings settings)
    : m_settings(std::move(settings)), m_random(std::random_device{}())
{
}

ModbusLink::~ModbusLink()
{
    close();
}

Result<> ModbusLink::connect(const Deadline& deadline)
{
    m_last_used = Deadline::Clock::now();
    if (m_settings.transport == Transport::rtu) {
        Result<modbus_t*> line = open_serial_line(m_settings);
        if (!line)
            return tl::unexpected(std::move(line.error()));
        m_context = *line;
        m_line_settings.emplace(descriptor());
        m_adapter_latency = adapter_latency(descriptor()).value_or(std::chrono::microseconds(0));
        m_frame_gap = frame_gap(m_settings, m_adapter_latency);
        return {};
    }
    const Result<int> connected = connect_tcp(m_settings.host, m_settings.port, deadline);
    if (!connected)
        return tl::unexpected(connected.error());
    const int socket = *connected;
    m_context = modbus_new_tcp(nullptr, m_settings.port);
    if (m_context == nullptr) {
        const int error = errno;
        ::close(socket);
        return failed_with_errno("cannot set up libmodbus", error);
    }
    modbus_set_socket(m_context, socket);
    m_sent_any = false;
    m_earlier_count = 0;
    return {};
}

namespace
{

// What the line is opened with; a change of anything else needs no new open.
bool same_framing(const LinkSettings& one, const LinkSettings& other)
{
    return one.baud == other.baud && one.parity == other.parity &&
           one.data_bits == other.data_bits && one.stop_bits == other.stop_bits &&
           one.rs485 == other.rs485 && one.rts == other.rts &&
           one.rts_delay_us == other.rts_delay_us;
}

} // namespace

void ModbusLink::suit(const LinkSettings& settings)
{
    if (settings == m_settings)
        return;
    const bool reopen = !same_framing(settings, m_settings);
    m_settings = settings;
    m_frame_gap = frame_gap(m_settings, m_adapter_latency);
    if (reopen)
        close();
}

Answered<std::vector<uint16_t>> ModbusLink::exchange(const ReadRequest& request,
                                                     const Deadline& deadline)
{
    if (m_settings.transport == Transport::tcp)
        return exchange_tcp(request, deadline);
    // Nothing is sent that could not be answered in time: the line would still be busy with
    // it when the next read comes.
    if (m_last_heard + m_frame_gap >= deadline.end())
        return unanswered(Unanswered::Link::in_step, gap_leaves_no_time(deadline));
    if (Result<> turn = take_turn(deadline); !turn)
        return unanswered(Unanswered::Link::in_step, std::move(turn.error()));
    Answered<std::vector<uint16_t>> answered = exchange_rtu(request, deadline);
    m_turn.reset();
    return answered;
}

Result<> ModbusLink::take_turn(const Deadline& deadline)
{
    Result<LineTurn> turn = LineTurn::take(descriptor(), deadline);
    if (!turn)
        return tl::unexpected(std::move(turn.error()));
    // Another program's exchange has just ended: the gap counts from now.
    if (turn->waited())
        m_last_heard = Deadline::Clock::now();
    if (m_last_heard + m_frame_gap >= deadline.end())
        return tl::unexpected(LineTurn::busy(deadline));
    m_turn.emplace(std::move(*turn));
    // Another program that closed the line meanwhile put back what it had found there.
    m_line_settings->put_back(descriptor());
    return {};
}

// A serial line's frames are told apart by silence alone: an answer that comes again soon
// after the first is kept from the next request by waiting for the gap between frames since
// the last byte heard.
Answered<std::vector<uint16_t>> ModbusLink::exchange_rtu(const ReadRequest& request,
                                                         const Deadline& deadline)
{
    m_last_heard = drain_until_quiet(descriptor(), m_last_heard, m_frame_gap, deadline.end());
    discard_serial_input(descriptor());
    if (Result<> sent = send(request, deadline); !sent)
        return out_of_step(std::move(sent.error()));
    std::array<uint8_t, MODBUS_MAX_ADU_LENGTH> answer{};
    const Result<int> length = receive_rtu(answer.data(), deadline);
    if (!length)
        return out_of_step(length.error());
    m_last_heard = Deadline::Clock::now();
    return checked(Answer{answer.data(), *length, 0, rtu_checksum, -1}, request);
}

Failure ModbusLink::gap_leaves_no_time(const Deadline& deadline) const
{
    return Failure{FailureKind::timeout,
                   "the line's gap of " + std::to_string(m_frame_gap.count()) +
                       " us between frames leaves no time for an answer within " +
                       std::to_string(deadline.budget().count()) + " ms"};
}

// Whatever came before the request and was not taken with an earlier answer is read with this
// answer, as is whatever follows it; an answer to an earlier request that came again is
// passed over.
Answered<std::vector<uint16_t>> ModbusLink::exchange_tcp(const ReadRequest& request,
                                                         const Deadline& deadline)
{
    if (Result<> sent = send(request, deadline); !sent)
        return unanswered(Unanswered::Link::closed_before_answer, std::move(sent.error()));
    const Answered<TcpAnswer> answer =
        receive_tcp_answer(descriptor(), deadline, [this](const uint8_t* frame) {
            return answers_earlier_request(frame, mbap_header);
        });
    if (!answer)
        return tl::unexpected(answer.error());
    return checked(Answer{answer->bytes.data(), answer->length, mbap_header - 1, 0, m_transaction},
                   request);
}

Answered<std::vector<uint16_t>> ModbusLink::checked(const Answer& answer,
                                                    const ReadRequest& request)
{
    m_last_used = Deadline::Clock::now();
    Result<std::vector<uint16_t>> registers = registers_of(answer, request);
    if (registers)
        return std::move(*registers);
    const auto link =
        answer_in_step(answer, request) ? Unanswered::Link::in_step : Unanswered::Link::out_of_step;
    return unanswered(link, std::move(registers.error()));
}

Result<> ModbusLink::send(const ReadRequest& request, const Deadline& deadline)
{
    if (m_settings.transport == Transport::tcp)
        return send_all(descriptor(), tcp_frame(next_transaction(), request), deadline);
    std::vector<uint8_t> raw = request_pdu(request);
    raw.insert(raw.begin(), static_cast<uint8_t>(request.unit));
    // libmodbus checks an RTU answer's checksum only when it comes from the unit it expects.
    modbus_set_slave(m_context, request.unit);
    m_unit = request.unit;
    if (modbus_send_raw_request(m_context, raw.data(), static_cast<int>(raw.size())) < 0) {
        std::string text = "cannot write to " + m_settings.device + ": " + modbus_strerror(errno);
        // A line that takes no request any more is opened afresh by the next read.
        close();
        return failed(FailureKind::closed, std::move(text));
    }
    return {};
}

// The length of the answer. libmodbus frames it and checks its checksum.
Result<int> ModbusLink::receive_rtu(uint8_t* answer, const Deadline& deadline)
{
    const timeval left = deadline.left_timeval();
    if ((left.tv_sec == 0 && left.tv_usec == 0) ||
        modbus_set_response_timeout(m_context, static_cast<uint32_t>(left.tv_sec),
                                    static_cast<uint32_t>(left.tv_usec)) != 0)
        return timed_out(deadline, "waiting for the answer");
    // With no byte timeout the whole answer must come within the response timeout.
    modbus_set_byte_timeout(m_context, 0, 0);
    // libmodbus does not say whether any byte came before a failure, so the first byte is
    // set to a unit that is not the request's.
    const auto unheard = static_cast<uint8_t>(~m_unit);
    answer[0] = unheard;
    const int length = modbus_receive_confirmation(m_context, answer);
    if (length >= 0)
        // libmodbus stops at an answer from another unit and reports no length; the unit's
        // byte is there for the check to name.
        return length == 0 ? 1 : length;
    const bool heard = answer[0] != unheard;
    return !heard && errno == ETIMEDOUT ? timed_out(deadline, "waiting for the answer")
                                        : receive_failure(deadline);
}

// Never one of the connection's last transactions, nor the one after the last, which a peer
// that makes up answers would guess.
uint16_t ModbusLink::next_transaction()
{
    if (m_sent_any) {
        std::rotate(m_earlier.rbegin(), m_earlier.rbegin() + 1, m_earlier.rend());
        m_earlier[0] = m_transaction;
        m_earlier_count = std::min(m_earlier_count + 1, m_earlier.size());
    }
    const auto earlier = std::span(m_earlier).first(m_earlier_count);
    const auto after_last = static_cast<uint16_t>(m_transaction + 1);
    std::uniform_int_distribution<int> any(0, 0xFFFF);
    do
        m_transaction = static_cast<uint16_t>(any(m_random));
    while ((m_sent_any && m_transaction == after_last) ||
           std::find(earlier.begin(), earlier.end(), m_transaction) != earlier.end());
    m_sent_any = true;
    return m_transaction;
}

bool ModbusLink::answers_earlier_request(const uint8_t* answer, int length) const
{
    if (length < mbap_header || answer[2] != 0 || answer[3] != 0)
        return false;
    const auto transaction = static_cast<uint16_t>(answer[0] << 8 | answer[1]);
    const auto earlier = std::span(m_earlier).first(m_earlier_count);
    return std::find(earlier.begin(), earlier.end(), transaction) != earlier.end();
}

void ModbusLink::after_failure(std::chrono::milliseconds timeout)
{
    if (connected() && m_settings.transport == Transport::rtu)
        m_late_answer_until = Deadline::Clock::now() + timeout;
    else
        close();
}

Deadline::Clock::duration ModbusLink::wait_out_failure()
{
    const auto started = Deadline::Clock::now();
    if (started >= m_late_answer_until)
        return Deadline::Clock::duration::zero();
    // A line closed since loses what comes meanwhile, as long as it stays closed; one that
    // another program has meanwhile is theirs to read.
    if (connected())
        drain_in_turn(m_late_answer_until);
    else
        std::this_thread::sleep_until(m_late_answer_until);
    m_late_answer_until = {};
    return Deadline::Clock::now() - started;
}

void ModbusLink::drain_in_turn(Deadline::Clock::time_point until)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Deadline::Clock::now());
    Result<LineTurn> turn = LineTurn::take(descriptor(), Deadline(left));
    if (!turn) {
        std::this_thread::sleep_until(until);
        return;
    }
    m_turn.emplace(std::move(*turn));
    m_last_heard = drain_until(descriptor(), m_last_heard, until);
    m_turn.reset();
}

void ModbusLink::close()
{
    if (m_context == nullptr)
        return;
    // libmodbus puts back the line's settings as it found them: not in the middle of another
    // program's exchange.
    if (!m_turn && m_settings.transport == Transport::rtu) {
        Result<LineTurn> turn = LineTurn::take(descriptor(), Deadline(closing_wait));
        if (turn)
            m_turn.emplace(std::move(*turn));
    }
    if (m_turn)
        m_turn->ends_with_close();
    m_turn.reset();
    modbus_close(m_context);
    modbus_free(m_context);
    m_context = nullptr;
}

} // namespace pacsdk
