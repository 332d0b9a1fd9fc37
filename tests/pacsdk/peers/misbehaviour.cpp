/*
 * Builds the register values, answer PDUs and checksums that the peers put on the wire, big-endian
 * except for the checksum.
 */
#include "misbehaviour.h"

uint16_t register_value(int unit, int address)
{
    return static_cast<uint16_t>(1000 * unit + address);
}

std::vector<uint8_t> answer_pdu(int unit, int first, int count, int value_shift)
{
    std::vector<uint8_t> pdu = {0x04, static_cast<uint8_t>(2 * count)};
    for (int address = first; address < first + count; ++address) {
        // The shift moves every value alike: unit 1, register 10 gives 1010, or 1510 with a shift
        // of 500.
        const uint16_t value = register_value(unit, address) + value_shift;
        pdu.push_back(static_cast<uint8_t>(value >> 8));
        pdu.push_back(static_cast<uint8_t>(value & 0xFF));
    }
    return pdu;
}

void append_crc(std::vector<uint8_t>& frame)
{
    uint16_t crc = 0xFFFF;
    for (uint8_t byte : frame) {
        crc ^= byte;
        // Bits go lowest first, so the polynomial is in its reversed form.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) != 0 ? static_cast<uint16_t>((crc >> 1) ^ 0xA001)
                                 : static_cast<uint16_t>(crc >> 1);
    }
    frame.push_back(static_cast<uint8_t>(crc & 0xFF));
    frame.push_back(static_cast<uint8_t>(crc >> 8));
}

std::vector<uint8_t> twice_over(const std::vector<uint8_t>& bytes)
{
    std::vector<uint8_t> doubled = bytes;
    doubled.insert(doubled.end(), bytes.begin(), bytes.end());
    return doubled;
}
