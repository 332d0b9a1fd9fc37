#include "channel_rows.h"
#include "common/number_text.h"
#include "iio/iio_address.h"
#include "modbus/modbus_address.h"
#include "transport/transports.h"

#include <optional>

namespace pacsdk::tool
{

namespace
{

// What stands behind a module's values: registers for Modbus, attributes for IIO, nothing for
// the simulator.
enum class SourceKind { none, registers, attributes };

SourceKind source_kind(const Module& module)
{
    if (module.transport == &tcp_transport || module.transport == &rtu_transport)
        return SourceKind::registers;
    return module.transport == &iio_transport ? SourceKind::attributes : SourceKind::none;
}

std::string optional_text(const std::optional<double>& number)
{
    return number ? double_text(*number) : "";
}

// The wire address of each register of a channel, as first_register counts them.
std::vector<int> register_addresses(const Module& module, const ChannelReading& reading)
{
    const ModbusAddress& address = address_in<ModbusAddress>(module.address);
    const int first =
        address.first_register + reading.channel * registers_per_channel(address.format);
    std::vector<int> addresses;
    for (std::size_t index = 0; index < reading.source->registers.size(); ++index)
        addresses.push_back(first + static_cast<int>(index));
    return addresses;
}

const Scaling& slot_scaling(const Module& module)
{
    return address_in<IioAddress>(module.address).scaling;
}

std::string joined(const std::vector<std::string>& parts, const char* separator)
{
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : separator) + part;
    return text;
}

std::vector<std::string> register_texts(const ChannelSource& source)
{
    std::vector<std::string> texts;
    for (const uint16_t word : source.registers)
        texts.push_back(register_text(word));
    return texts;
}

std::vector<std::string> address_texts(const Module& module, const ChannelReading& reading)
{
    std::vector<std::string> texts;
    for (const int address : register_addresses(module, reading))
        texts.push_back(std::to_string(address));
    return texts;
}

// "(registers 0: 3fc0, 1: 0000)".
std::string registers_in_words(const Module& module, const ChannelReading& reading)
{
    const std::vector<std::string> addresses = address_texts(module, reading);
    const std::vector<std::string> words = register_texts(*reading.source);
    std::vector<std::string> pairs;
    for (std::size_t index = 0; index < words.size(); ++index)
        pairs.push_back(addresses[index] + ": " + words[index]);
    return " (registers " + joined(pairs, ", ") + ")";
}

// "(raw 1000, offset 0, scale 0.125; slot scale 0.001, offset 0)" or "(input 42.5; ...)".
std::string attributes_in_words(const Module& module, const ChannelSource& source)
{
    const std::string kernel = source.input ? "input " + double_text(*source.input)
                                            : "raw " + optional_text(source.raw) + ", offset " +
                                                  optional_text(source.offset) + ", scale " +
                                                  optional_text(source.scale);
    return " (" + kernel + "; slot scale " + double_text(slot_scaling(module).scale) + ", offset " +
           double_text(slot_scaling(module).offset) + ")";
}

std::string source_in_words(const Module& module, const ChannelReading& reading)
{
    const SourceKind kind = source_kind(module);
    if (kind == SourceKind::registers)
        return registers_in_words(module, reading);
    return kind == SourceKind::attributes ? attributes_in_words(module, *reading.source) : "";
}

std::string text_lines(const Module& module, const std::vector<ChannelReading>& readings)
{
    std::string text;
    for (const ChannelReading& reading : readings) {
        text += "channel " + std::to_string(reading.channel) + ": " + float_text(reading.value);
        if (reading.source != nullptr)
            text += source_in_words(module, reading);
        text += "\n";
    }
    return text;
}

bool with_sources(const std::vector<ChannelReading>& readings)
{
    return !readings.empty() && readings.front().source != nullptr;
}

std::string csv_header(SourceKind kind, bool sources)
{
    if (sources && kind == SourceKind::registers)
        return "channel,value,addresses,registers\n";
    if (sources && kind == SourceKind::attributes)
        return "channel,value,input,raw,offset,scale,slot_scale,slot_offset\n";
    return "channel,value\n";
}

std::string csv_source(const Module& module, const ChannelReading& reading)
{
    const SourceKind kind = source_kind(module);
    const ChannelSource& source = *reading.source;
    if (kind == SourceKind::registers)
        return "," + joined(address_texts(module, reading), " ") + "," +
               joined(register_texts(source), " ");
    if (kind != SourceKind::attributes)
        return "";
    return "," + optional_text(source.input) + "," + optional_text(source.raw) + "," +
           optional_text(source.offset) + "," + optional_text(source.scale) + "," +
           double_text(slot_scaling(module).scale) + "," + double_text(slot_scaling(module).offset);
}

std::string csv_lines(const Module& module, const std::vector<ChannelReading>& readings)
{
    const bool sources = with_sources(readings);
    std::string text = csv_header(source_kind(module), sources);
    for (const ChannelReading& reading : readings) {
        text += std::to_string(reading.channel) + "," + float_text(reading.value);
        if (sources)
            text += csv_source(module, reading);
        text += "\n";
    }
    return text;
}

std::string json_attribute(const char* name, const std::optional<double>& number)
{
    if (!number)
        return "";
    return std::string(",\"") + name + "\":" + json_number(*number, double_text(*number));
}

std::string json_source(const Module& module, const ChannelReading& reading)
{
    const SourceKind kind = source_kind(module);
    const ChannelSource& source = *reading.source;
    if (kind == SourceKind::registers)
        return ",\"addresses\":[" + joined(address_texts(module, reading), ",") +
               "],\"registers\":[\"" + joined(register_texts(source), "\",\"") + "\"]";
    if (kind != SourceKind::attributes)
        return "";
    return json_attribute("input", source.input) + json_attribute("raw", source.raw) +
           json_attribute("offset", source.offset) + json_attribute("scale", source.scale) +
           json_attribute("slot_scale", slot_scaling(module).scale) +
           json_attribute("slot_offset", slot_scaling(module).offset);
}

std::string json_line(const Module& module, const std::vector<ChannelReading>& readings)
{
    std::string text = "{\"slot\":" + std::to_string(module.slot) + ",\"channels\":[";
    for (const ChannelReading& reading : readings) {
        if (&reading != &readings.front())
            text += ",";
        text += "{\"channel\":" + std::to_string(reading.channel) +
                ",\"value\":" + json_number(reading.value, float_text(reading.value));
        if (reading.source != nullptr)
            text += json_source(module, reading);
        text += "}";
    }
    return text + "]}\n";
}

} // namespace

std::string readings_text(const Module& module, const std::vector<ChannelReading>& readings,
                          OutputFormat format)
{
    if (format == OutputFormat::csv)
        return csv_lines(module, readings);
    if (format == OutputFormat::json)
        return json_line(module, readings);
    return text_lines(module, readings);
}

} // namespace pacsdk::tool
