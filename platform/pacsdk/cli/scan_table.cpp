#include "scan_table.h"
#include "file_string.h"

#include "common/number_text.h"
#include "common/printable.h"
#include "modbus/modbus_views.h"

#include <array>

namespace pacsdk::tool
{

namespace
{

// The word orders a module's floats come in, the most common first.
constexpr std::array<ValueFormat, 4> float_orders = {
    ValueFormat::float32_abcd, ValueFormat::float32_cdab, ValueFormat::float32_badc,
    ValueFormat::float32_dcba};

std::string comment_of(int unit, const UnitProbe& probe)
{
    const std::string unit_text = "# unit " + std::to_string(unit);
    if (probe.input.registers && probe.holding.registers)
        return unit_text + " answers from input and holding registers";
    if (probe.input.registers)
        return unit_text + " answers from input registers; holding registers: " +
               printable(probe.holding.refusal);
    if (probe.holding.registers)
        return unit_text + " answers from holding registers; input registers: " +
               printable(probe.input.refusal);
    std::string text = unit_text + " answers with " + printable(probe.holding.refusal);
    if (probe.input.refusal != probe.holding.refusal)
        text += "; input registers: " + printable(probe.input.refusal);
    return text;
}

// A name the file cannot hold leaves the key empty, which the check refuses, and says why.
std::string file_text(const std::string& text)
{
    return file_string(text).value_or("\"\"  # " + printable(text) +
                                      " is not ASCII, which the backplane file cannot hold");
}

std::string link_keys(const LinkSettings& link)
{
    if (link.transport == Transport::tcp)
        return "transport = \"tcp\"\nhost = " + file_text(link.host) +
               "\nport = " + std::to_string(link.port) + "\n";
    const char* parity = link.parity == 'E' ? "even" : link.parity == 'O' ? "odd" : "none";
    return "transport = \"rtu\"\ndevice = " + file_text(link.device) +
           "\nbaud = " + std::to_string(link.baud) + "\nparity = \"" + parity + "\"\n";
}

// The format line for the table's first two registers: the first word order in which they
// make a plausible float, or float32_abcd with a comment that none does.
std::string format_line(const std::vector<uint16_t>& registers)
{
    for (const ValueFormat format : float_orders) {
        const float value = decode_value(format, registers.data(), Scaling{});
        if (!is_implausible_float(value))
            return "format = \"" + std::string(value_format_name(format)) +
                   "\"  # registers 0 and 1 read " + float_text(value) +
                   " so; the module's manual tells its format and channels\n";
    }
    return "format = \"float32_abcd\"  # registers 0 and 1 (" + register_text(registers[0]) + " " +
           register_text(registers[1]) +
           ") make no plausible float in any word order: see the module's manual\n";
}

} // namespace

FoundUnitText found_unit_text(const LinkSettings& link, int unit, const UnitProbe& probe)
{
    std::string table = link_keys(link) + "unit = " + std::to_string(unit) + "\n";
    if (!probe.input.registers && probe.holding.registers)
        table += "registers = \"holding\"\n";
    const std::optional<std::vector<uint16_t>>& read =
        probe.input.registers ? probe.input.registers : probe.holding.registers;
    if (read)
        table += format_line(*read);
    else
        table += "format = \"float32_abcd\"  # the module's format, registers and channels: see "
                 "its manual\n";
    return FoundUnitText{comment_of(unit, probe), table + "channels = 1\n"};
}

} // namespace pacsdk::tool
