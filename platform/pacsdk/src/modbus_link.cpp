#include "modbus_link.h"
#include "serial_line.h"
#include "tcp_connect.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <span>
#include <sys/socket.h>
#include <utility>

namespace pacsdk
{

namespace
{

constexpr int mbap_header = 7;
constexpr int nothing_received = -2;
constexpr int rtu_checksum = 2;

// Takes everything waiting on a kept TCP connection; false when the peer has closed it.
bool discard_tcp_input(int socket)
{
    std::array<char, 256> dropped{};
    for (;;) {
        const ssize_t got = recv(socket, dropped.data(), dropped.size(), MSG_DONTWAIT);
        if (got == 0)
            return false;
        if (got < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    }
}

bool send_all(int socket, const std::vector<uint8_t>& frame, const Deadline& deadline,
              std::string& why)
{
    std::size_t sent = 0;
    while (sent < frame.size()) {
        const ssize_t done = ::send(socket, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
        if (done > 0) {
            sent += static_cast<std::size_t>(done);
            continue;
        }
        pollfd writable{socket, POLLOUT, 0};
        if (errno != EAGAIN || poll(&writable, 1, deadline.left_ms()) != 1) {
            why = errno == EAGAIN ? deadline.expired_while("sending the request")
                                  : std::string("cannot send: ") + std::strerror(errno);
            return false;
        }
    }
    return true;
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

std::string receive_failure(const Deadline& deadline)
{
    if (errno == ETIMEDOUT)
        return deadline.expired_while("waiting for the rest of the answer");
    if (errno == ECONNRESET)
        return "the connection was closed during the answer";
    if (errno == EMBBADCRC)
        return "answer with a wrong checksum";
    return std::string("broken answer: ") + modbus_strerror(errno);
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

bool ModbusLink::connect(const Deadline& deadline, std::string& why)
{
    m_last_used = Deadline::Clock::now();
    if (m_settings.transport == Transport::rtu) {
        m_context = open_serial_line(m_settings, why);
        return m_context != nullptr;
    }
    const int socket = connect_tcp(m_settings.host, m_settings.port, deadline, why);
    if (socket < 0)
        return false;
    m_context = modbus_new_tcp(nullptr, m_settings.port);
    if (m_context == nullptr) {
        ::close(socket);
        why = std::string("cannot set up libmodbus: ") + std::strerror(errno);
        return false;
    }
    modbus_set_socket(m_context, socket);
    m_sent_any = false;
    m_earlier_count = 0;
    return true;
}

ModbusLink::Outcome ModbusLink::exchange(const ReadRequest& request, const Deadline& deadline,
                                         std::vector<uint16_t>& registers, std::string& why)
{
    if (m_settings.transport == Transport::tcp && !discard_tcp_input(descriptor())) {
        why = "the connection was closed by the peer";
        return Outcome::closed_before_answer;
    }
    if (m_settings.transport == Transport::rtu) {
        // A serial line's frames are told apart by silence alone: an answer that comes again
        // soon after the first is kept from the next request by waiting for the gap between
        // frames since the last answer.
        if (m_answer_taken != Deadline::Clock::time_point{})
            drain_until_quiet(descriptor(), m_answer_taken, frame_gap(m_settings), deadline.end());
        discard_serial_input(descriptor());
    }
    if (!send(request, deadline, why))
        return m_settings.transport == Transport::tcp ? Outcome::closed_before_answer
                                                      : Outcome::failed;
    const bool tcp = m_settings.transport == Transport::tcp;
    std::array<uint8_t, MODBUS_TCP_MAX_ADU_LENGTH> answer{};
    int length = receive(answer.data(), deadline, why);
    // An answer to an earlier request that came again after this request went out is passed
    // over; libmodbus takes one frame at a time, so the next one follows.
    while (tcp && answers_earlier_request(answer.data(), length))
        length = receive(answer.data(), deadline, why);
    if (length == nothing_received)
        return Outcome::closed_before_answer;
    if (length < 0)
        return Outcome::failed;
    if (!tcp)
        m_answer_taken = Deadline::Clock::now();
    const Answer framed{answer.data(), length, tcp ? mbap_header - 1 : 0, tcp ? 0 : rtu_checksum,
                        tcp ? m_transaction : -1};
    registers = registers_of(framed, request, why);
    if (registers.empty())
        return Outcome::failed;
    m_last_used = Deadline::Clock::now();
    return Outcome::answered;
}

bool ModbusLink::send(const ReadRequest& request, const Deadline& deadline, std::string& why)
{
    if (m_settings.transport == Transport::tcp)
        return send_all(descriptor(), tcp_frame(next_transaction(), request), deadline, why);
    std::vector<uint8_t> raw = request_pdu(request);
    raw.insert(raw.begin(), static_cast<uint8_t>(request.unit));
    // libmodbus checks an RTU answer's checksum only when it comes from the unit it expects.
    modbus_set_slave(m_context, request.unit);
    m_unit = request.unit;
    if (modbus_send_raw_request(m_context, raw.data(), static_cast<int>(raw.size())) < 0) {
        why = "cannot write to " + m_settings.device + ": " + modbus_strerror(errno);
        return false;
    }
    return true;
}

// The length of the answer; nothing_received when the peer closed the connection before any
// byte of it, -1 for any other failure.
int ModbusLink::receive(uint8_t* answer, const Deadline& deadline, std::string& why)
{
    const timeval left = deadline.left_timeval();
    if ((left.tv_sec == 0 && left.tv_usec == 0) ||
        modbus_set_response_timeout(m_context, static_cast<uint32_t>(left.tv_sec),
                                    static_cast<uint32_t>(left.tv_usec)) != 0) {
        why = deadline.expired_while("waiting for the answer");
        return -1;
    }
    // With no byte timeout the whole answer must come within the response timeout.
    modbus_set_byte_timeout(m_context, 0, 0);
    // libmodbus does not say whether any byte came before a failure, so the first byte is
    // set to one that no answer to this request begins with: on TCP the transaction's high
    // byte inverted, on RTU a unit that is not the request's.
    const uint8_t unheard = m_settings.transport == Transport::tcp
                                ? static_cast<uint8_t>(~(m_transaction >> 8))
                                : static_cast<uint8_t>(~m_unit);
    answer[0] = unheard;
    const int length = modbus_receive_confirmation(m_context, answer);
    if (length >= 0)
        // libmodbus stops at an RTU answer from another unit and reports no length; the
        // unit's byte is there for the check to name.
        return length == 0 ? 1 : length;
    const bool heard = answer[0] != unheard;
    if (!heard && errno == ECONNRESET) {
        why = "the connection was closed before the answer";
        return nothing_received;
    }
    why = !heard && errno == ETIMEDOUT ? deadline.expired_while("waiting for the answer")
                                       : receive_failure(deadline);
    return -1;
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

void ModbusLink::close_after_failure(std::chrono::milliseconds timeout)
{
    if (connected() && m_settings.transport == Transport::rtu) {
        const auto now = Deadline::Clock::now();
        drain_until_quiet(descriptor(), now, timeout, now + timeout);
    }
    close();
}

void ModbusLink::close()
{
    if (m_context == nullptr)
        return;
    modbus_close(m_context);
    modbus_free(m_context);
    m_context = nullptr;
    m_answer_taken = {};
}

} // namespace pacsdk
