// The hostile peers of the Modbus tests: a raw TCP server and a raw RTU device that answer
// every request correctly, except the first one, which they answer in the way a row asks.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

enum class Misbehaviour {
    none,
    // The answer comes `delay` after the request.
    late,
    // The answer comes twice in one write.
    twice,
    // The answer comes again in a write of its own, after the library has taken the first:
    // over TCP just before the answer to the next request, on a serial line `delay` after the
    // first.
    repeated_apart,
    // Over TCP: the answer comes twice more, in one write of its own, just before the answer
    // to the next request.
    repeated_twice_apart,
    // Over TCP: the answer comes again just before the answer to the request after the next.
    repeated_after_next,
    // Three stray bytes follow the answer.
    trailing,
    // A forged answer to the next transaction, with other values, follows the answer.
    next_id,
    // The same forged answer comes just before the answer to the next request.
    next_id_apart,
    // The answer carries another unit's id and values.
    wrong_unit,
    // The connection completes only after about a second (a full accept queue), then the
    // request gets no answer.
    slow_connect_then_silence,
    // The connection is closed after the answer, as a gateway drops an idle connection.
    close_after_answer,
    // Half the answer comes, then the connection is closed.
    close_during_answer,
    // A whole answer that a read refuses: exception 2, or one register fewer than asked.
    exception,
    fewer_registers,
    // The MBAP header's length field counts 7 bytes more, or 2 fewer, than follow it.
    length_field_long,
    length_field_short,
    // The MBAP header carries protocol id 1.
    protocol_id_one,
    // After the answer, bytes come without pause on the connection until the client closes it.
    flood,
};

// Register r of unit u holds 1000 × u + r, so a value shows which unit and register it came
// from.
uint16_t register_value(int unit, int address);

// The answer's PDU for a read of input registers: function, byte count and values.
std::vector<uint8_t> answer_pdu(int unit, int first, int count, int value_shift = 0);

// Modbus RTU's CRC-16, appended low byte first.
void append_crc(std::vector<uint8_t>& frame);

// The bytes, then the same bytes again.
std::vector<uint8_t> twice_over(const std::vector<uint8_t>& bytes);
