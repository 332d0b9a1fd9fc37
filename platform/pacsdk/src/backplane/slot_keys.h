// The keys of a slot's table as the transports list them: each reads its value into the draft
// of the slot's module.
#pragma once

#include "backplane/backplane.h"
#include "backplane/config_values.h"

#include <toml++/toml.h>

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace pacsdk
{

struct TransportRow;

// A slot's module as its keys fill it in, and what else its transport's keys gather until its
// settle places it (a Modbus slot's link).
struct SlotDraft {
    const toml::table& settings;
    // "slot.N", as a fault message names the slot's keys.
    std::string name;
    const TransportRow* transport = nullptr;
    Module module;
    TransportState gathered;
    ChannelLabels labels;

    bool has(std::string_view key) const { return settings.contains(key); }
    // The named setting, or the slot's table where the key is missing, for a fault's line.
    Setting setting(std::string_view key) const;
};

struct Key {
    std::string_view name;
    bool required;
    void (*read)(const Setting& setting, SlotDraft& draft);
};

using KeyList = std::span<const Key>;

inline int as_int(int64_t value)
{
    return static_cast<int>(value);
}

// The keys of a transport whose address scales its values, `scale` and `offset`, read alike
// whatever the transport.
template <class Address> struct ScaleKeys {
    static Address& address_of(SlotDraft& draft)
    {
        return address_in<Address>(draft.module.address);
    }

    static constexpr std::array<Key, 2> rows = {{
        {"scale", false,
         [](const Setting& s, SlotDraft& d) { address_of(d).scaling.scale = number_of(s); }},
        {"offset", false,
         [](const Setting& s, SlotDraft& d) { address_of(d).scaling.offset = number_of(s); }},
    }};
    static constexpr KeyList keys = rows;
};

// The key of a transport whose address bounds its reads, `timeout_ms`.
template <class Address> struct TimeoutKeys {
    static constexpr std::array<Key, 1> rows = {{
        {"timeout_ms", false,
         [](const Setting& s, SlotDraft& d) {
             address_in<Address>(d.module.address).timeout_ms = as_int(integer_in(s, 1, 60000));
         }},
    }};
    static constexpr KeyList keys = rows;
};

} // namespace pacsdk
