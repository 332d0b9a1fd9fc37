// One read request and the checks its answer must pass before its registers are believed.
// libmodbus frames the answer; it checks neither the unit of a TCP answer nor, for a raw
// request, anything of what the answer says, so every field is checked here.
#pragma once

#include "common/failure.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pacsdk
{

struct ReadRequest {
    int unit = 1;
    int function = 0x04;
    int first_register = 0;
    int registers = 1;
};

// "exception 2: illegal data address", as a failed read names an exception answer.
std::string exception_text(int code);

// An exception answer: the unit refused, or, for the two exceptions that a gateway gives for a
// unit behind it that is not there (0x0A, 0x0B), the unit was not found.
tl::unexpected<Failure> exception_failure(int code);

// The request's PDU behind the unit: function, first register and count, high byte first.
std::vector<uint8_t> request_pdu(const ReadRequest& request);

// The answer as it came: on TCP the MBAP header with the unit last, on RTU the unit first and
// the checksum that libmodbus has already checked last.
struct Answer {
    const uint8_t* bytes = nullptr;
    int length = 0;
    int unit_offset = 0;
    int trailer = 0;
    // The request's transaction id on TCP; -1 on RTU, which has none.
    int transaction = -1;
};

// The registers, or why not: an exception, or else an answer of the kind bad_answer.
Result<std::vector<uint16_t>> registers_of(const Answer& answer, const ReadRequest& request);

// Whether an answer that registers_of refused was still a whole answer to this request, read
// to its end (an exception, another unit's answer to this transaction, a wrong byte count),
// so that the link stays in step; bytes of unknown meaning put it out of step.
bool answer_in_step(const Answer& answer, const ReadRequest& request);

} // namespace pacsdk
