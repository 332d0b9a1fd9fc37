/*
 * Serves Modbus TCP on a loopback port from one thread that polls a stop pipe, the listener and
 * the connected clients. Input collects per client until a whole request is there; answer() then
 * builds the correct reply and, for the peer's first request only, bends it. Late answers wait in
 * a list that the loop empties when they fall due, and repeated bytes wait for a later request's
 * number. The serving thread owns the clients and these queues, so the destructor joins it before
 * touching them.
 */
#include "raw_tcp_peer.h"
#include "loopback.h"

#include <algorithm>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

// These are the bytes up to and including the length field, which itself counts the unit id and
// the PDU.
constexpr std::size_t mbap_header = 6;
constexpr auto filler_held = std::chrono::milliseconds(300);

std::vector<uint8_t> tcp_answer(int transaction, int unit, const std::vector<uint8_t>& pdu)
{
    // The unit id adds one: two registers make a PDU of 6 bytes and a length of 7.
    const auto length = static_cast<uint16_t>(pdu.size() + 1);
    std::vector<uint8_t> frame = {static_cast<uint8_t>(transaction >> 8),
                                  static_cast<uint8_t>(transaction & 0xFF),
                                  0,
                                  0,
                                  static_cast<uint8_t>(length >> 8),
                                  static_cast<uint8_t>(length & 0xFF),
                                  static_cast<uint8_t>(unit)};
    frame.insert(frame.end(), pdu.begin(), pdu.end());
    return frame;
}

// A client that went meanwhile loses the answer; the next poll sees that it went.
void send_bytes(int client, const std::vector<uint8_t>& bytes)
{
    [[maybe_unused]] const ssize_t sent = send(client, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

} // namespace

RawTcpPeer::RawTcpPeer(Misbehaviour first, std::chrono::milliseconds delay)
    : m_first(first), m_delay(delay)
{
    m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = loopback_address(0);
    socklen_t size = sizeof address;
    const int backlog = first == Misbehaviour::slow_connect_then_silence ? 0 : 16;
    if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        listen(m_listener, backlog) != 0 ||
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) != 0 ||
        pipe2(m_stop, O_CLOEXEC) != 0)
        throw std::runtime_error("the raw TCP peer cannot listen on loopback");
    // Binding to port 0 let the kernel choose, and getsockname has written the chosen port back.
    m_port = ntohs(address.sin_port);
    if (first == Misbehaviour::slow_connect_then_silence)
        fill_accept_queue();
    // Started last, because the thread uses the listener, the stop pipe and the filler's state
    // without a lock.
    m_thread = std::thread([this] { serve(); });
}

RawTcpPeer::~RawTcpPeer()
{
    // Closing the write end makes poll report a hang-up on the read end, which ends serve(). The
    // flood is stopped after the join, since until then the serving thread could still start one,
    // and before the client descriptors it sends on are closed.
    close(m_stop[1]);
    m_thread.join();
    stop_flood();
    for (const auto& [client, input] : m_clients)
        close(client);
    for (int descriptor : {m_listener, m_stop[0], m_filler, m_filler_accepted}) {
        if (descriptor >= 0)
            close(descriptor);
    }
}

// With a backlog of 0 the kernel queues one connection; the filler takes that place, so the
// client's first SYN is dropped and its connect completes on the retransmission a second
// later, once the filler has been accepted.
void RawTcpPeer::fill_accept_queue()
{
    m_filler = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = loopback_address(m_port);
    if (connect(m_filler, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        throw std::runtime_error("the raw TCP peer cannot fill its accept queue");
    m_accept_filler_at = Clock::now() + filler_held;
    m_filler_waiting = true;
}

void RawTcpPeer::serve()
{
    for (;;) {
        std::vector<pollfd> watched = {{m_stop[0], POLLIN, 0}};
        // While the filler is held the listener stays out of the poll set; its queued connection
        // would otherwise wake poll at once, every time.
        const bool accepting = !m_filler_waiting || Clock::now() >= m_accept_filler_at;
        if (accepting)
            watched.push_back({m_listener, POLLIN, 0});
        for (const auto& [client, input] : m_clients)
            watched.push_back({client, POLLIN, 0});
        poll(watched.data(), watched.size(), poll_timeout_ms());
        if (watched[0].revents != 0)
            return;
        // Due answers go out before new input is read, so a late answer precedes the reply to a
        // request found in the same round.
        send_due();
        for (std::size_t index = 1; index < watched.size(); ++index) {
            if ((watched[index].revents & (POLLIN | POLLHUP)) == 0)
                continue;
            if (watched[index].fd == m_listener)
                accept_client();
            else
                take_input(watched[index].fd);
        }
    }
}

// The wait is capped at 50 ms, which also bounds how late the end of the filler's hold is noticed.
// It is rounded up, so an answer due in 12.3 ms waits 13 and does not wake the loop too early; an
// overdue one gives 0, because a negative timeout would make poll wait without limit.
int RawTcpPeer::poll_timeout_ms() const
{
    auto next = Clock::now() + std::chrono::milliseconds(50);
    for (const Pending& pending : m_pending)
        next = std::min(next, pending.due);
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now());
    return static_cast<int>(std::max<int64_t>(wait.count(), 0));
}

void RawTcpPeer::accept_client()
{
    const int client = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0)
        return;
    // The filler's own connection is the first in the queue; it is held, never served.
    if (m_filler_waiting) {
        m_filler_accepted = client;
        m_filler_waiting = false;
        return;
    }
    m_clients.emplace(client, std::vector<uint8_t>{});
    ++m_connections;
}

void RawTcpPeer::take_input(int client)
{
    std::vector<uint8_t>& input = m_clients[client];
    uint8_t chunk[512];
    const ssize_t got = recv(client, chunk, sizeof chunk, MSG_DONTWAIT);
    if (got <= 0) {
        drop(client);
        return;
    }
    input.insert(input.end(), chunk, chunk + got);
    // TCP keeps no message borders: one read may bring several requests or part of one, and the
    // rest stays in the buffer. A length field of 6 makes a request of 12 bytes.
    while (input.size() >= mbap_header) {
        const std::size_t length = mbap_header + (input[4] << 8 | input[5]);
        if (input.size() < length)
            return;
        const std::vector<uint8_t> request(input.begin(),
                                           input.begin() + static_cast<long>(length));
        input.erase(input.begin(), input.begin() + static_cast<long>(length));
        answer(client, request);
        // answer() may have dropped the client, and the buffer that `input` refers to went with
        // it.
        if (!m_clients.contains(client))
            return;
    }
}

void RawTcpPeer::answer(int client, const std::vector<uint8_t>& request)
{
    const int number = ++m_requests;
    // The flooded connection's requests drown in the flood.
    if (client == m_flooded)
        return;
    const int transaction = request[0] << 8 | request[1];
    {
        // The test's thread may copy this list through transactions() while the peer is serving.
        const std::lock_guard lock(m_transactions_mutex);
        m_transactions.push_back(transaction);
    }
    const int unit = request[6];
    const int first = request[8] << 8 | request[9];
    const int count = request[10] << 8 | request[11];
    std::vector<uint8_t> reply = tcp_answer(transaction, unit, answer_pdu(unit, first, count));
    // The flag belongs to the peer, not to a connection, so a client that reconnects gets correct
    // answers.
    const Misbehaviour now = m_first_answered ? Misbehaviour::none : m_first;
    m_first_answered = true;
    // The kept bytes go out in a write of their own ahead of this reply, on whichever connection
    // the request came.
    if (!m_repeat.empty() && number == m_repeat_before) {
        send_bytes(client, m_repeat);
        m_repeat.clear();
    }
    switch (now) {
    case Misbehaviour::none:
        break;
    case Misbehaviour::repeated_apart:
        repeat_before(number + 1, reply);
        break;
    case Misbehaviour::repeated_twice_apart:
        repeat_before(number + 1, twice_over(reply));
        break;
    case Misbehaviour::repeated_after_next:
        repeat_before(number + 2, reply);
        break;
    case Misbehaviour::late:
        m_pending.push_back({client, reply, Clock::now() + m_delay});
        return;
    case Misbehaviour::twice:
        reply = twice_over(reply);
        break;
    case Misbehaviour::trailing:
        reply.insert(reply.end(), {0xDE, 0xAD, 0xBE});
        break;
    case Misbehaviour::next_id:
    case Misbehaviour::next_id_apart: {
        // The id wraps from 0xFFFF to 0. Register 10 of unit 1 would read 1515 from the forgery
        // and not 1010, so a mix-up shows in the value.
        const std::vector<uint8_t> forged =
            tcp_answer((transaction + 1) & 0xFFFF, unit, answer_pdu(unit, first + 5, count, 500));
        if (now == Misbehaviour::next_id_apart)
            repeat_before(number + 1, forged);
        else
            reply.insert(reply.end(), forged.begin(), forged.end());
        break;
    }
    case Misbehaviour::wrong_unit:
        reply = tcp_answer(transaction, unit + 1, answer_pdu(unit + 1, first, count));
        break;
    case Misbehaviour::slow_connect_then_silence:
        return;
    case Misbehaviour::close_after_answer:
        send_bytes(client, reply);
        drop(client);
        return;
    case Misbehaviour::close_during_answer:
        // An answer with two registers has 13 bytes, so 6 go out and the unit id is already lost.
        reply.resize(reply.size() / 2);
        send_bytes(client, reply);
        drop(client);
        return;
    case Misbehaviour::exception:
        reply = tcp_answer(transaction, unit, {0x84, 0x02});
        break;
    case Misbehaviour::fewer_registers:
        // The byte count and the length field shrink too, so the frame is consistent in itself and
        // only the request shows that a register is lacking.
        reply = tcp_answer(transaction, unit, answer_pdu(unit, first, count - 1));
        break;
    case Misbehaviour::length_field_long:
    case Misbehaviour::length_field_short: {
        // Only the field changes, not the bytes sent: for two registers it says 14 or 5 where 7
        // follow.
        const int length =
            (reply[4] << 8 | reply[5]) + (now == Misbehaviour::length_field_long ? 7 : -2);
        reply[4] = static_cast<uint8_t>(length >> 8);
        reply[5] = static_cast<uint8_t>(length & 0xFF);
        break;
    }
    case Misbehaviour::protocol_id_one:
        reply[3] = 1;
        break;
    case Misbehaviour::flood:
        send_bytes(client, reply);
        // The client stays in the poll set, so its closing is still noticed and ends the flood
        // through drop().
        start_flood(client);
        return;
    }
    send_bytes(client, reply);
}

std::vector<int> RawTcpPeer::transactions() const
{
    const std::lock_guard lock(m_transactions_mutex);
    return m_transactions;
}

// There is room for one repeat; a new call replaces it.
void RawTcpPeer::repeat_before(int request, const std::vector<uint8_t>& bytes)
{
    m_repeat = bytes;
    m_repeat_before = request;
}

// Bytes without pause from a thread of its own, as fast as the client takes them, until it
// closes the connection or the peer ends.
void RawTcpPeer::start_flood(int client)
{
    m_flooded = client;
    m_flooder = std::thread([client] {
        const std::vector<uint8_t> junk(4096, 0xA5);
        while (::send(client, junk.data(), junk.size(), MSG_NOSIGNAL) > 0) {
        }
    });
}

void RawTcpPeer::stop_flood()
{
    if (!m_flooder.joinable())
        return;
    // The flooder may be blocked in send on a client that does not read; shutdown makes that call
    // fail, so the join can finish.
    shutdown(m_flooded, SHUT_RDWR);
    m_flooder.join();
    m_flooded = -1;
}

// The flooder ends before the close, or it could go on sending on a reused descriptor number.
// Pending answers go for the same reason: a new client may get this number and would receive them.
void RawTcpPeer::drop(int client)
{
    if (client == m_flooded)
        stop_flood();
    close(client);
    m_clients.erase(client);
    std::erase_if(m_pending, [client](const Pending& pending) { return pending.client == client; });
}

void RawTcpPeer::send_due()
{
    // The time is taken once, so exactly the answers sent are the ones erased.
    const auto now = Clock::now();
    for (const Pending& pending : m_pending) {
        if (pending.due <= now)
            send_bytes(pending.client, pending.bytes);
    }
    std::erase_if(m_pending, [now](const Pending& pending) { return pending.due <= now; });
}
