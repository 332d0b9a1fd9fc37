// The answer to one request on a kept Modbus TCP connection, taken off the socket by the
// library itself rather than by libmodbus: one wait and one read bring whatever the peer sent,
// the answer and anything that came with it, so that nothing of it is left for the next
// request and no call is spent looking for leftovers before each request. Every wait and every
// pass of the loop keeps to the read's one deadline, however the peer sends.
#pragma once

#include "common/deadline.h"
#include "modbus/unanswered.h"

#include <array>
#include <cstdint>
#include <functional>

namespace pacsdk
{

// The MBAP header and the longest PDU.
inline constexpr int max_tcp_answer = 260;

// A whole frame in bytes[0, length): its header, then what its function and byte count say
// follows.
struct TcpAnswer {
    std::array<uint8_t, max_tcp_answer> bytes{};
    int length = 0;
};

// Takes frames off the socket until one that `passed_over` (which sees each whole frame) does
// not pass over, or the deadline. Whatever came after that frame is dropped. Without a frame,
// the link is closed before the answer when the peer closed it before any byte, and out of step
// otherwise.
Answered<TcpAnswer>
receive_tcp_answer(int socket, const Deadline& deadline,
                   const std::function<bool(const uint8_t* frame)>& passed_over);

} // namespace pacsdk
