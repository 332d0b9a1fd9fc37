/*
 * Builds the PDU of a read request and decides whether the bytes that came back answer it.
 * registers_of checks an answer from the outside in (header, unit, function, byte count) and hands
 * out registers only when every check has passed. answer_in_step goes over a refused answer again
 * with fewer demands, to tell whether the link can be kept. Both take the PDU to start one byte
 * after the unit, and a transaction of 0 or more to mean TCP. No state is kept between calls.
 */
#include "modbus/modbus_answer.h"

#include <array>
#include <utility>

namespace pacsdk
{

namespace
{

// The exception codes of the Modbus application protocol with their names.
constexpr std::array<std::pair<int, const char*>, 10> exception_names = {{
    {1, "illegal function"},
    {2, "illegal data address"},
    {3, "illegal data value"},
    {4, "server device failure"},
    {5, "acknowledge"},
    {6, "server device busy"},
    {7, "negative acknowledge"},
    {8, "memory parity error"},
    {10, "gateway path unavailable"},
    {11, "gateway target device failed to respond"},
}};

// High byte first, as Modbus sends its words: the bytes 0x01, 0x2C give 300. Two bytes must be
// readable at the pointer.
uint16_t word_at(const uint8_t* bytes)
{
    return static_cast<uint16_t>(bytes[0] << 8 | bytes[1]);
}

tl::unexpected<Failure> bad_answer(std::string text)
{
    return failed(FailureKind::bad_answer, std::move(text));
}

// The MBAP header of a TCP answer: Modbus's protocol id, the request's transaction, and a
// length field that counts what follows it as the answer's function and byte count frame it,
// as a strict master wants.
Result<> header_checked(const Answer& answer)
{
    // Reads the first six bytes unchecked, so a caller must have made sure of the length; both
    // callers do by asking for at least the unit's byte, the seventh on TCP.
    const int protocol = word_at(answer.bytes + 2);
    const int transaction = word_at(answer.bytes);
    const int length_field = word_at(answer.bytes + 4);
    // The length field counts the unit and the PDU, not the six bytes up to its own end. An answer
    // with two registers has 7 + 2 + 4 = 13 bytes, so the field must say 7.
    const int follows = answer.length - 6;
    std::string wrong;
    if (protocol != 0)
        wrong = "answer with protocol id " + std::to_string(protocol) + " instead of 0 (Modbus)";
    else if (transaction != answer.transaction)
        wrong = "answer to transaction " + std::to_string(transaction) + " instead of " +
                std::to_string(answer.transaction);
    else if (length_field != follows)
        wrong = "answer whose length field counts " + std::to_string(length_field) +
                " bytes where " + std::to_string(follows) + " follow";
    if (wrong.empty())
        return {};
    return bad_answer(std::move(wrong));
}

} // namespace

std::string exception_text(int code)
{
    for (const auto& [known, name] : exception_names) {
        if (known == code)
            return "exception " + std::to_string(code) + ": " + name;
    }
    // A code without a name, such as 9, is still reported by its number.
    return "exception " + std::to_string(code);
}

tl::unexpected<Failure> exception_failure(int code)
{
    const bool no_unit_behind_gateway = code == 0x0A || code == 0x0B;
    return failed(no_unit_behind_gateway ? FailureKind::not_found : FailureKind::refused,
                  exception_text(code));
}

std::vector<uint8_t> request_pdu(const ReadRequest& request)
{
    // Both helpers cut to a byte without a range check, so the values must lie in 0 to 65535.
    // Function 4 for 2 registers from 300 gives 04 01 2C 00 02.
    const auto high = [](int value) { return static_cast<uint8_t>(value >> 8); };
    const auto low = [](int value) { return static_cast<uint8_t>(value & 0xFF); };
    return {static_cast<uint8_t>(request.function), high(request.first_register),
            low(request.first_register), high(request.registers), low(request.registers)};
}

Result<std::vector<uint16_t>> registers_of(const Answer& answer, const ReadRequest& request)
{
    // The index of the function byte: 7 on TCP, where the unit is at 6, and 1 on RTU. The first
    // length check asks only for what the header and unit checks read.
    const int pdu = answer.unit_offset + 1;
    if (answer.length < pdu)
        return bad_answer("short answer of " + std::to_string(answer.length) + " bytes");
    if (answer.transaction >= 0) {
        if (Result<> header = header_checked(answer); !header)
            return tl::unexpected(std::move(header.error()));
    }
    const int unit = answer.bytes[answer.unit_offset];
    // Compared before the longer length check, because an RTU answer from another unit arrives
    // here with a length of 1 and would otherwise be called short.
    if (unit != request.unit)
        return bad_answer("unit " + std::to_string(unit) + " answered for unit " +
                          std::to_string(request.unit));
    // The shortest whole answer is an exception: function, code and, on RTU, the two checksum
    // bytes.
    if (answer.length < pdu + 2 + answer.trailer)
        return bad_answer("short answer of " + std::to_string(answer.length) + " bytes");
    const int function = answer.bytes[pdu];
    // An exception answer repeats the function with its top bit set, 0x84 for 0x04, and the
    // exception code takes the place of the byte count.
    if (function == (request.function | 0x80))
        return exception_failure(answer.bytes[pdu + 1]);
    if (function != request.function)
        return bad_answer("answer with function " + std::to_string(function) +
                          " to a request with function " + std::to_string(request.function));
    const int data_bytes = 2 * request.registers;
    // The byte count and the whole length must both fit, so missing and surplus bytes are refused
    // alike. Two registers on RTU make 1 + 2 + 4 + 2 = 9 bytes.
    if (answer.bytes[pdu + 1] != data_bytes ||
        answer.length != pdu + 2 + data_bytes + answer.trailer)
        return bad_answer("answer with " + std::to_string(answer.bytes[pdu + 1]) +
                          " data bytes to a request for " + std::to_string(data_bytes));
    std::vector<uint16_t> registers(static_cast<std::size_t>(request.registers));
    for (std::size_t index = 0; index < registers.size(); ++index)
        registers[index] = word_at(&answer.bytes[pdu + 2 + 2 * index]);
    return registers;
}

bool answer_in_step(const Answer& answer, const ReadRequest& request)
{
    const int pdu = answer.unit_offset + 1;
    if (answer.length < pdu + 1)
        return false;
    if (answer.transaction >= 0) {
        if (!header_checked(answer))
            return false;
    } else if (answer.bytes[0] != request.unit) {
        // libmodbus stops reading at an RTU answer from another unit.
        return false;
    }
    // The byte count is left out on purpose: a wrong one spoils the registers, not the place where
    // the next answer starts.
    const int function = answer.bytes[pdu];
    return function == request.function || function == (request.function | 0x80);
}

} // namespace pacsdk
