#include "modbus/modbus_keys.h"
#include "modbus/link_identity.h"

#include <array>
#include <cctype>
#include <charconv>
#include <limits>

namespace pacsdk
{

namespace
{

// A host name has at most 253 characters in the DNS; a serial device's path is short.
constexpr std::size_t max_host_length = 253;
constexpr std::size_t max_device_length = 255;

ModbusAddress& address_of(SlotDraft& draft)
{
    return address_in<ModbusAddress>(draft.module.address);
}

const ModbusAddress& address_of(const SlotDraft& draft)
{
    return address_in<ModbusAddress>(draft.module.address);
}

// The link's keys are gathered apart from the address, which names the link by its index.
LinkSettings& gathered_link(SlotDraft& draft)
{
    return draft.gathered.of<LinkSettings>();
}

// Seven digits tell a value beyond the float range from the largest float; the text does not
// follow the locale.
std::string number_text(double value)
{
    std::array<char, 32> text{};
    const std::to_chars_result end =
        std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::general, 7);
    return std::string(text.data(), end.ptr);
}

// A device behind a gateway, or one addressed by its IP address alone, takes any unit
// identifier from 0 to 255 (255 by the Modbus TCP implementation guide); on a serial line 0 is
// the broadcast address and 248 to 255 are reserved.
constexpr auto tcp_unit_rows = std::to_array<Key>({
    {"unit", true,
     [](const Setting& s, SlotDraft& d) { address_of(d).unit = as_int(integer_in(s, 0, 255)); }},
});

constexpr auto rtu_unit_rows = std::to_array<Key>({
    {"unit", true,
     [](const Setting& s, SlotDraft& d) { address_of(d).unit = as_int(integer_in(s, 1, 247)); }},
});

constexpr auto modbus_key_rows = std::to_array<Key>({
    {"registers", false,
     [](const Setting& s, SlotDraft& d) {
         address_of(d).registers = choice_of(s, {"input", "holding"}) == "holding"
                                       ? RegisterKind::holding
                                       : RegisterKind::input;
     }},
    {"first_register", false,
     [](const Setting& s, SlotDraft& d) {
         address_of(d).first_register = as_int(integer_in(s, 0, 65535));
     }},
    {"format", true,
     [](const Setting& s, SlotDraft& d) {
         const std::optional<std::string> name = s.node.value_exact<std::string>();
         const std::optional<ValueFormat> format = value_format_named(name.value_or(""));
         if (!format)
             refuse(s, "must be one of " + value_format_names());
         address_of(d).format = *format;
     }},
    {"idle_s", false,
     [](const Setting& s, SlotDraft& d) {
         gathered_link(d).idle_s = as_int(integer_in(s, 0, 3600));
     }},
});

constexpr auto tcp_key_rows = std::to_array<Key>({
    {"host", true,
     [](const Setting& s, SlotDraft& d) { gathered_link(d).host = text_of(s, max_host_length); }},
    {"port", false,
     [](const Setting& s, SlotDraft& d) {
         gathered_link(d).port = as_int(integer_in(s, 1, 65535));
     }},
});

constexpr auto rtu_key_rows = std::to_array<Key>({
    {"device", true,
     [](const Setting& s, SlotDraft& d) {
         gathered_link(d).device = text_of(s, max_device_length);
     }},
    {"baud", false,
     [](const Setting& s, SlotDraft& d) {
         gathered_link(d).baud = as_int(integer_in(s, 1, std::numeric_limits<int>::max()));
     }},
    {"parity", false,
     [](const Setting& s, SlotDraft& d) {
         gathered_link(d).parity =
             static_cast<char>(std::toupper(choice_of(s, {"none", "even", "odd"})[0]));
     }},
    {"data_bits", false,
     [](const Setting& s, SlotDraft& d) {
         gathered_link(d).data_bits = as_int(integer_in(s, 5, 8));
     }},
    {"stop_bits", false,
     [](const Setting& s, SlotDraft& d) {
         gathered_link(d).stop_bits = as_int(integer_in(s, 1, 2));
     }},
    {"rs485", false, [](const Setting& s, SlotDraft& d) { gathered_link(d).rs485 = flag_of(s); }},
    {"rts", false,
     [](const Setting& s, SlotDraft& d) {
         gathered_link(d).rts =
             choice_of(s, {"up", "down"}) == "up" ? RtsControl::up : RtsControl::down;
     }},
    {"rts_delay_us", false,
     [](const Setting& s, SlotDraft& d) {
         gathered_link(d).rts_delay_us = as_int(integer_in(s, 0, 1000000));
     }},
    {"frame_gap_us", false,
     [](const Setting& s, SlotDraft& d) {
         gathered_link(d).frame_gap_us = as_int(integer_in(s, 0, 1000000));
     }},
});

// What one key cannot tell alone: the module's registers must fit in one request and in the
// register space.
void check_registers(const SlotDraft& draft)
{
    const ModbusAddress& address = address_of(draft);
    const int registers = draft.module.channels * registers_per_channel(address.format);
    if (registers > max_request_registers)
        refuse(draft.setting("channels"), std::to_string(registers) +
                                              " registers do not fit in one request of at most " +
                                              std::to_string(max_request_registers));
    if (address.first_register + registers - 1 > 65535)
        refuse(draft.setting("first_register"), "the module's registers go past 65535");
}

// The key that made a scaling overflow: the offset when it overflows alone or no scale is
// given, else the scale.
std::string_view overflowing_key(const SlotDraft& draft, const Scaling& scaling)
{
    return draft.has("scale") && fits_in_float(scaling.offset) ? "scale" : "offset";
}

// Only raw values are scaled, and every raw value of the format must give a finite float.
void check_scaling(const SlotDraft& draft)
{
    const ModbusAddress& address = address_of(draft);
    for (std::string_view name : {"scale", "offset"}) {
        if (draft.has(name) && !is_raw(address.format))
            refuse(draft.setting(name), "applies to the integer formats only");
    }
    const std::optional<ScaledRaw> overflow =
        raw_value_beyond_float_range(address.format, address.scaling);
    if (overflow)
        refuse(draft.setting(overflowing_key(draft, address.scaling)),
               "the raw value " + number_text(overflow->raw) + " would read as " +
                   number_text(overflow->value) + ", beyond the float range");
}

// Two paths name one serial line when they lead to one device: "/dev/ttyUSB0", a link to it,
// "/dev//ttyUSB0" and another device node with its number are one line.
bool same_line(const std::string& first, const std::string& second)
{
    return line_identity(first) == line_identity(second);
}

std::size_t link_for(const LinkSettings& link, std::vector<LinkSettings>& links,
                     const Setting& where)
{
    for (std::size_t index = 0; index < links.size(); ++index) {
        if (links[index] == link)
            return index;
        // One gateway is one kept connection, which its slots must not want closed at
        // different times.
        if (link.transport == Transport::tcp && links[index].transport == Transport::tcp &&
            links[index].host == link.host && links[index].port == link.port)
            refuse(where, "this gateway is already set up with another idle_s");
        if (link.transport != Transport::rtu || links[index].transport != Transport::rtu ||
            !same_line(links[index].device, link.device))
            continue;
        // One serial line is opened once, so every slot on it must agree on its settings,
        // whatever path names it.
        LinkSettings renamed = link;
        renamed.device = links[index].device;
        if (renamed == links[index])
            return index;
        refuse(where, "this device is already set up with other serial settings");
    }
    links.push_back(link);
    return links.size() - 1;
}

void settle_link(SlotDraft& draft, std::vector<LinkSettings>& links, Transport transport)
{
    check_registers(draft);
    check_scaling(draft);
    gathered_link(draft).transport = transport;
    // A slot that disagrees with an earlier one on the same link is refused at its device,
    // or at its own idle_s or else its host on a gateway.
    const char* where = transport == Transport::rtu ? "device"
                        : draft.has("idle_s")       ? "idle_s"
                                                    : "host";
    address_of(draft).link = link_for(gathered_link(draft), links, draft.setting(where));
}

} // namespace

const KeyList tcp_unit_keys = tcp_unit_rows;
const KeyList rtu_unit_keys = rtu_unit_rows;
const KeyList modbus_keys = modbus_key_rows;
const KeyList tcp_keys = tcp_key_rows;
const KeyList rtu_keys = rtu_key_rows;

void settle_tcp_slot(SlotDraft& draft, TransportState& shared)
{
    settle_link(draft, shared.of<ModbusLinks>().links, Transport::tcp);
}

void settle_rtu_slot(SlotDraft& draft, TransportState& shared)
{
    settle_link(draft, shared.of<ModbusLinks>().links, Transport::rtu);
}

} // namespace pacsdk
