// A Modbus value's registers as `pacsdk read --raw` shows them: each with its address as
// first_register counts them, and its hex.
#include "common/number_text.h"
#include "modbus/modbus_address.h"
#include "modbus/modbus_views.h"

namespace pacsdk
{

namespace
{

// The source must hold a RegisterSource, the registers kept from the read that gave the value.
const RegisterSource& registers_of(const ChannelSource& source)
{
    return address_in<RegisterSource>(source);
}

std::vector<std::string> register_texts(const ChannelSource& source)
{
    std::vector<std::string> texts;
    for (const uint16_t word : registers_of(source).registers)
        texts.push_back(register_text(word));
    return texts;
}

// The wire address of each register of the channel.
std::vector<std::string> address_texts(const Module& module, int channel,
                                       const ChannelSource& source)
{
    const ModbusAddress& address = address_in<ModbusAddress>(module.address);
    // Channels lie one after another: with two registers each from 100, channel 3 starts at 106.
    const int first = address.first_register + channel * registers_per_channel(address.format);
    std::vector<std::string> texts;
    // The count comes from the registers held, not from the format, so this list is as long as the
    // one from register_texts and the two can be paired by index.
    for (std::size_t index = 0; index < registers_of(source).registers.size(); ++index)
        texts.push_back(std::to_string(first + static_cast<int>(index)));
    return texts;
}

// " (registers 0: 3fc0, 1: 0000)".
std::string registers_in_words(const Module& module, int channel, const ChannelSource& source)
{
    const std::vector<std::string> addresses = address_texts(module, channel, source);
    const std::vector<std::string> words = register_texts(source);
    std::vector<std::string> pairs;
    for (std::size_t index = 0; index < words.size(); ++index)
        pairs.push_back(addresses[index] + ": " + words[index]);
    return " (registers " + joined(pairs, ", ") + ")";
}

std::string register_fields(const Module& module, int channel, const ChannelSource& source)
{
    // The leading comma continues a row already begun. Within a column the entries are parted by
    // spaces, so that two registers still make one field and the row keeps its column count.
    return "," + joined(address_texts(module, channel, source), " ") + "," +
           joined(register_texts(source), " ");
}

std::string register_members(const Module& module, int channel, const ChannelSource& source)
{
    // Addresses are written as JSON numbers and registers as strings, since hex is no JSON number.
    // The separator carries the inner quotes and the brackets the outer ones: 3fc0 and 0000 give
    // ["3fc0","0000"].
    return ",\"addresses\":[" + joined(address_texts(module, channel, source), ",") +
           "],\"registers\":[\"" + joined(register_texts(source), "\",\"") + "\"]";
}

} // namespace

// csv_columns must name the columns in the order in which register_fields writes them, so the two
// change together.
const SourceView register_view = {
    .in_words = registers_in_words,
    .csv_columns = ",addresses,registers",
    .csv_fields = register_fields,
    .json_members = register_members,
};

} // namespace pacsdk
