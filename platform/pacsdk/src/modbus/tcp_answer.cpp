#include "modbus/tcp_answer.h"
#include "common/interrupted.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>

namespace pacsdk
{

namespace
{

constexpr int mbap_header = 7;

// The frame's whole length as its function and byte count tell it, as libmodbus frames an
// answer; 0 while too few bytes have come to tell. A function that no read request has is
// framed at its function byte: the check names it, and nothing after it is trusted.
int frame_length(const uint8_t* bytes, int have)
{
    if (have < mbap_header + 1)
        return 0;
    const int function = bytes[mbap_header];
    if ((function & 0x80) != 0)
        return mbap_header + 2;
    if (function != 0x03 && function != 0x04)
        return mbap_header + 1;
    return have < mbap_header + 2 ? 0 : mbap_header + 2 + bytes[mbap_header + 1];
}

tl::unexpected<Unanswered> out_of_step(tl::unexpected<Failure> failure)
{
    return unanswered(Unanswered::Link::out_of_step, std::move(failure.value()));
}

} // namespace

Answered<TcpAnswer> receive_tcp_answer(int socket, const Deadline& deadline,
                                       const std::function<bool(const uint8_t* frame)>& passed_over)
{
    // Room for a whole frame behind the start of another.
    std::array<uint8_t, std::size_t{2} * max_tcp_answer> input{};
    int have = 0;
    for (;;) {
        for (int length = frame_length(input.data(), have); length > 0 && have >= length;
             length = frame_length(input.data(), have)) {
            if (!passed_over(input.data())) {
                TcpAnswer answer{{}, length};
                std::copy_n(input.begin(), length, answer.bytes.begin());
                return answer;
            }
            std::memmove(input.data(), input.data() + length,
                         static_cast<std::size_t>(have - length));
            have -= length;
        }
        const char* waiting =
            have == 0 ? "waiting for the answer" : "waiting for the rest of the answer";
        // A peer that never stops sending keeps the socket readable: the deadline ends the loop.
        if (deadline.passed())
            return out_of_step(timed_out(deadline, waiting));
        pollfd readable{socket, POLLIN, 0};
        const int ready = wait_for_events(readable, deadline.end());
        if (ready == 0)
            return out_of_step(timed_out(deadline, waiting));
        const ssize_t got = ready < 0 ? -1 : again_if_interrupted([&] {
            return recv(socket, input.data() + have, input.size() - static_cast<std::size_t>(have),
                        MSG_DONTWAIT);
        });
        if (got > 0) {
            have += static_cast<int>(got);
            continue;
        }
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        const bool closed = got == 0 || errno == ECONNRESET;
        if (closed && have == 0)
            return unanswered(Unanswered::Link::closed_before_answer,
                              {FailureKind::closed, "the connection was closed before the answer"});
        return out_of_step(
            closed ? failed(FailureKind::closed, "the connection was closed during the answer")
                   : failed_with_errno("cannot receive", errno));
    }
}

} // namespace pacsdk
