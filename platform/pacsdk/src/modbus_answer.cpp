/*
 * Builds the PDU of a register read and turns the frame that answers it into registers. The frame
 * is checked from the outside in, and the length checks come before the bytes they cover are read.
 * The first check that fails puts its reason in why and yields an empty vector, which
 * ModbusLink::exchange takes as the failure.
 */
#include "modbus_answer.h"

#include <array>
#include <utility>

namespace pacsdk
{

namespace
{

// The exception codes of the Modbus application protocol with their names.
constexpr std::array<std::pair<int, const char*>, 9> exception_names = {{
    {1, "illegal function"},
    {2, "illegal data address"},
    {3, "illegal data value"},
    {4, "server device failure"},
    {5, "acknowledge"},
    {6, "server device busy"},
    {8, "memory parity error"},
    {10, "gateway path unavailable"},
    {11, "gateway target device failed to respond"},
}};

std::string exception_text(int code)
{
    for (const auto& [known, name] : exception_names) {
        if (known == code)
            return "exception " + std::to_string(code) + ": " + name;
    }
    return "exception " + std::to_string(code);
}

uint16_t word_at(const uint8_t* bytes)
{
    return static_cast<uint16_t>(bytes[0] << 8 | bytes[1]);
}

std::vector<uint16_t> failed(std::string& why, std::string reason)
{
    why = std::move(reason);
    return {};
}

} // namespace

std::vector<uint8_t> request_pdu(const ReadRequest& request)
{
    const auto high = [](int value) { return static_cast<uint8_t>(value >> 8); };
    const auto low = [](int value) { return static_cast<uint8_t>(value & 0xFF); };
    // Both numbers go high byte first: register 300 (0x012C) is sent as 0x01, 0x2C.
    return {static_cast<uint8_t>(request.function), high(request.first_register),
            low(request.first_register), high(request.registers), low(request.registers)};
}

std::vector<uint16_t> registers_of(const Answer& answer, const ReadRequest& request,
                                   std::string& why)
{
    const int pdu = answer.unit_offset + 1;
    // A frame that ends with the unit byte passes: ModbusLink::receive reports length 1 for an RTU
    // answer from another unit, and that has to reach the unit check to be named.
    if (answer.length < pdu)
        return failed(why, "short answer of " + std::to_string(answer.length) + " bytes");
    // RTU frames carry no transaction, so -1 skips this; on TCP the two bytes after it are the
    // protocol identifier, 0 for Modbus.
    if (answer.transaction >= 0 &&
        (word_at(answer.bytes) != answer.transaction || word_at(answer.bytes + 2) != 0))
        return failed(why, "answer to transaction " + std::to_string(word_at(answer.bytes)) +
                               " instead of " + std::to_string(answer.transaction));
    const int unit = answer.bytes[answer.unit_offset];
    if (unit != request.unit)
        return failed(why, "unit " + std::to_string(unit) + " answered for unit " +
                               std::to_string(request.unit));
    // The shortest answer is an exception, a function and a code, so from here on pdu + 1 can be
    // read.
    if (answer.length < pdu + 2 + answer.trailer)
        return failed(why, "short answer of " + std::to_string(answer.length) + " bytes");
    const int function = answer.bytes[pdu];
    if (function == (request.function | 0x80))
        return failed(why, exception_text(answer.bytes[pdu + 1]));
    if (function != request.function)
        return failed(why, "answer with function " + std::to_string(function) +
                               " to a request with function " + std::to_string(request.function));
    const int data_bytes = 2 * request.registers;
    // The exact length rules out missing and extra bytes: two registers over TCP need a byte count
    // of 4 and 7 + 2 + 4 = 13 bytes.
    if (answer.bytes[pdu + 1] != data_bytes ||
        answer.length != pdu + 2 + data_bytes + answer.trailer)
        return failed(why, "answer with " + std::to_string(answer.bytes[pdu + 1]) +
                               " data bytes to a request for " + std::to_string(data_bytes));
    std::vector<uint16_t> registers(static_cast<std::size_t>(request.registers));
    for (std::size_t index = 0; index < registers.size(); ++index)
        registers[index] = word_at(&answer.bytes[pdu + 2 + 2 * index]);
    return registers;
}

} // namespace pacsdk
