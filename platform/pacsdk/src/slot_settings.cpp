#include "slot_settings.h"
#include "backend.h"
#include "config_values.h"
#include "iio_settings.h"

#include <array>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <sys/stat.h>

namespace pacsdk
{

namespace
{

enum Uses : unsigned {
    by_none = 0,
    by_simulator = 1,
    by_tcp = 2,
    by_rtu = 4,
    by_iio = 8,
    by_modbus = by_tcp | by_rtu,
    by_all = by_simulator | by_modbus | by_iio,
};

struct Draft {
    unsigned transport = by_none;
    Module module;
    LinkSettings link;
};

struct Key {
    std::string_view name;
    unsigned used_by;
    unsigned required_by;
    void (*read)(const Setting& setting, Draft& draft);
};

// A host name has at most 253 characters in the DNS; a serial device's path is short.
constexpr std::size_t max_host_length = 253;
constexpr std::size_t max_device_length = 255;

int as_int(int64_t value)
{
    return static_cast<int>(value);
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

// The table of every key a slot may hold: which transports use it, which need it, and how its
// value is read. A name that means one thing to one transport and another to another has a row
// for each. The transport itself is read before the others.
constexpr auto keys = std::to_array<Key>({
    {"transport", by_all, by_all, [](const Setting&, Draft&) {}},
    {"channels", by_all, by_all,
     [](const Setting& s, Draft& d) {
         d.module.channels = static_cast<int16_t>(integer_in(s, 1, max_channels));
     }},
    {"unit", by_modbus, by_modbus,
     [](const Setting& s, Draft& d) { d.module.modbus.unit = as_int(integer_in(s, 1, 247)); }},
    {"registers", by_modbus, by_none,
     [](const Setting& s, Draft& d) {
         d.module.modbus.registers = choice_of(s, {"input", "holding"}) == "holding"
                                         ? RegisterKind::holding
                                         : RegisterKind::input;
     }},
    {"first_register", by_modbus, by_none,
     [](const Setting& s, Draft& d) {
         d.module.modbus.first_register = as_int(integer_in(s, 0, 65535));
     }},
    {"format", by_modbus, by_modbus,
     [](const Setting& s, Draft& d) {
         const std::optional<std::string> name = s.node.value_exact<std::string>();
         const std::optional<ValueFormat> format = value_format_named(name.value_or(""));
         if (!format)
             refuse(s, "must be one of " + value_format_names());
         d.module.modbus.format = *format;
     }},
    {"scale", by_modbus, by_none,
     [](const Setting& s, Draft& d) { d.module.modbus.scaling.scale = number_of(s); }},
    {"offset", by_modbus, by_none,
     [](const Setting& s, Draft& d) { d.module.modbus.scaling.offset = number_of(s); }},
    {"timeout_ms", by_modbus, by_none,
     [](const Setting& s, Draft& d) {
         d.module.modbus.timeout_ms = as_int(integer_in(s, 1, 60000));
     }},
    {"host", by_tcp, by_tcp,
     [](const Setting& s, Draft& d) { d.link.host = text_of(s, max_host_length); }},
    {"port", by_tcp, by_none,
     [](const Setting& s, Draft& d) { d.link.port = as_int(integer_in(s, 1, 65535)); }},
    {"device", by_rtu, by_rtu,
     [](const Setting& s, Draft& d) { d.link.device = text_of(s, max_device_length); }},
    {"baud", by_rtu, by_none,
     [](const Setting& s, Draft& d) {
         d.link.baud =
             as_int(integer_of(s, {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400}));
     }},
    {"parity", by_rtu, by_none,
     [](const Setting& s, Draft& d) {
         d.link.parity = static_cast<char>(std::toupper(choice_of(s, {"none", "even", "odd"})[0]));
     }},
    {"data_bits", by_rtu, by_none,
     [](const Setting& s, Draft& d) { d.link.data_bits = as_int(integer_in(s, 5, 8)); }},
    {"stop_bits", by_rtu, by_none,
     [](const Setting& s, Draft& d) { d.link.stop_bits = as_int(integer_in(s, 1, 2)); }},
    {"rs485", by_rtu, by_none, [](const Setting& s, Draft& d) { d.link.rs485 = flag_of(s); }},
    {"rts", by_rtu, by_none,
     [](const Setting& s, Draft& d) {
         d.link.rts = choice_of(s, {"up", "down"}) == "up" ? RtsControl::up : RtsControl::down;
     }},
    {"rts_delay_us", by_rtu, by_none,
     [](const Setting& s, Draft& d) { d.link.rts_delay_us = as_int(integer_in(s, 0, 1000000)); }},
    {"idle_s", by_modbus, by_none,
     [](const Setting& s, Draft& d) { d.link.idle_s = as_int(integer_in(s, 0, 3600)); }},
    {"context", by_iio, by_none,
     [](const Setting& s, Draft& d) { d.module.iio.context = iio_context_uri(s); }},
    {"device", by_iio, by_iio,
     [](const Setting& s, Draft& d) { d.module.iio.device = text_of(s, max_iio_name_length); }},
    {"channel_ids", by_iio, by_none,
     [](const Setting& s, Draft& d) { d.module.iio.channel_ids = iio_channel_ids(s); }},
    {"scale", by_iio, by_none,
     [](const Setting& s, Draft& d) { d.module.iio.scaling.scale = number_of(s); }},
    {"offset", by_iio, by_none,
     [](const Setting& s, Draft& d) { d.module.iio.scaling.offset = number_of(s); }},
    {"timeout_ms", by_iio, by_none,
     [](const Setting& s, Draft& d) { d.module.iio.timeout_ms = as_int(integer_in(s, 1, 60000)); }},
});

Setting setting_in(const toml::table& settings, std::string_view name, const std::string& slot)
{
    const toml::node* node = settings.get(name);
    return Setting{node != nullptr ? *node : settings, slot + "." + std::string(name)};
}

unsigned read_transport(const toml::table& settings, const std::string& slot)
{
    const Setting transport = setting_in(settings, "transport", slot);
    if (!settings.contains("transport"))
        refuse(transport, "missing, a slot needs it");
    const std::string name = choice_of(transport, {"simulator", "tcp", "rtu", "iio"});
    return name == "simulator" ? by_simulator
           : name == "tcp"     ? by_tcp
           : name == "rtu"     ? by_rtu
                               : by_iio;
}

// As a fault message names it: "a tcp slot", "an iio slot".
std::string a_slot_of(unsigned transport)
{
    return transport == by_simulator ? "a simulator slot"
           : transport == by_tcp     ? "a tcp slot"
           : transport == by_rtu     ? "a rtu slot"
                                     : "an iio slot";
}

const Key& key_named(const Setting& setting, std::string_view name, unsigned transport)
{
    bool known = false;
    for (const Key& key : keys) {
        if (key.name != name)
            continue;
        if ((key.used_by & transport) != 0)
            return key;
        known = true;
    }
    if (known)
        refuse(setting, "not used by " + a_slot_of(transport));
    refuse(setting, "unknown key");
}

void check_required(const toml::table& settings, const Draft& draft, const std::string& slot)
{
    for (const Key& key : keys) {
        if ((key.required_by & draft.transport) != 0 && !settings.contains(key.name))
            refuse(setting_in(settings, key.name, slot),
                   "missing, " + a_slot_of(draft.transport) + " needs it");
    }
}

// What one key cannot tell alone: the module's registers must fit in one request and in the
// register space.
void check_registers(const toml::table& settings, const Draft& draft, const std::string& slot)
{
    const ModbusAddress& address = draft.module.modbus;
    const int registers = draft.module.channels * registers_per_channel(address.format);
    if (registers > max_request_registers)
        refuse(setting_in(settings, "channels", slot),
               std::to_string(registers) + " registers do not fit in one request of at most " +
                   std::to_string(max_request_registers));
    if (address.first_register + registers - 1 > 65535)
        refuse(setting_in(settings, "first_register", slot),
               "the module's registers go past 65535");
}

// The key that made a scaling overflow: the offset when it overflows alone or no scale is
// given, else the scale.
std::string_view overflowing_key(const toml::table& settings, const Scaling& scaling)
{
    return settings.contains("scale") && fits_in_float(scaling.offset) ? "scale" : "offset";
}

// Only raw values are scaled, and every raw value of the format must give a finite float.
void check_scaling(const toml::table& settings, const Draft& draft, const std::string& slot)
{
    const ModbusAddress& address = draft.module.modbus;
    for (std::string_view name : {"scale", "offset"}) {
        if (settings.contains(name) && !is_raw(address.format))
            refuse(setting_in(settings, name, slot), "applies to the integer formats only");
    }
    const std::optional<ScaledRaw> overflow =
        raw_value_beyond_float_range(address.format, address.scaling);
    if (overflow)
        refuse(setting_in(settings, overflowing_key(settings, address.scaling), slot),
               "the raw value " + number_text(overflow->raw) + " would read as " +
                   number_text(overflow->value) + ", beyond the float range");
}

// Two paths name one serial line when they lead to one device: "/dev/ttyUSB0", a link to it,
// "/dev//ttyUSB0" and another device node with its number are one line.
bool same_line(const std::string& first, const std::string& second)
{
    struct stat one {
    };
    struct stat other {
    };
    if (stat(first.c_str(), &one) == 0 && stat(second.c_str(), &other) == 0) {
        if (S_ISCHR(one.st_mode) && S_ISCHR(other.st_mode))
            return one.st_rdev == other.st_rdev;
        return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
    }
    return std::filesystem::path(first).lexically_normal() ==
           std::filesystem::path(second).lexically_normal();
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

void resolve_link(const toml::table& settings, Draft& draft, std::vector<LinkSettings>& links,
                  const std::string& slot)
{
    draft.link.transport = draft.transport == by_rtu ? Transport::rtu : Transport::tcp;
    // A slot that disagrees with an earlier one on the same link is refused at its device,
    // or at its own idle_s or else its host on a gateway.
    const char* where = draft.transport == by_rtu     ? "device"
                        : settings.contains("idle_s") ? "idle_s"
                                                      : "host";
    draft.module.modbus.link = link_for(draft.link, links, setting_in(settings, where, slot));
}

} // namespace

Module read_slot(int16_t slot, const toml::table& settings, std::vector<LinkSettings>& links)
{
    const std::string name = "slot." + std::to_string(slot);
    Draft draft;
    draft.transport = read_transport(settings, name);
    for (auto&& [key, node] : settings) {
        const Setting setting{node, name + "." + std::string(key.str())};
        key_named(setting, key.str(), draft.transport).read(setting, draft);
    }
    check_required(settings, draft, name);
    draft.module.slot = slot;
    if (draft.transport == by_simulator) {
        draft.module.backend = &simulated_backend;
        return draft.module;
    }
    if (draft.transport == by_iio) {
        settle_iio_channels(draft.module.iio, draft.module.channels,
                            settings.contains("channel_ids"),
                            setting_in(settings, "channel_ids", name));
        draft.module.backend = &iio_backend;
        return draft.module;
    }
    check_registers(settings, draft, name);
    check_scaling(settings, draft, name);
    resolve_link(settings, draft, links, name);
    draft.module.backend = &modbus_backend;
    return draft.module;
}

} // namespace pacsdk
