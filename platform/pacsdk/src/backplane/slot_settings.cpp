#include "backplane/slot_settings.h"
#include "backplane/config_values.h"
#include "transport/transports.h"

#include <algorithm>
#include <array>
#include <tuple>
#include <vector>

namespace pacsdk
{

namespace
{

// A channel's name or unit in the tool's rows, and a unit's symbol, are short.
constexpr std::size_t max_label_length = 64;

// A label is written as it stands in the tool's rows, which a control character would break
// or use to drive the terminal they are shown on.
std::string label_of(const Setting& setting)
{
    std::string label = text_of(setting, max_label_length);
    if (std::any_of(label.begin(), label.end(),
                    [](unsigned char byte) { return byte < 0x20 || byte == 0x7f; }))
        refuse(setting, "must be printable, without a control character");
    return label;
}

std::vector<std::string> labels_of(const Setting& setting, const char* example)
{
    const toml::array* listed = setting.node.as_array();
    if (listed == nullptr)
        refuse(setting, std::string("must be a list with one per channel, such as ") + example);
    std::vector<std::string> labels;
    for (const toml::node& label : *listed)
        labels.push_back(label_of(Setting{label, setting.key}));
    return labels;
}

// The keys every slot has; the transport is read before the others.
constexpr auto common_key_rows = std::to_array<Key>({
    {"transport", true, [](const Setting&, SlotDraft&) {}},
    {"channels", true,
     [](const Setting& s, SlotDraft& d) {
         d.module.channels = static_cast<int16_t>(integer_in(s, 1, d.transport->max_channels));
     }},
    {"names", false,
     [](const Setting& s, SlotDraft& d) {
         d.labels.names = labels_of(s, "[\"inlet\", \"outlet\"]");
     }},
    {"units", false,
     [](const Setting& s, SlotDraft& d) { d.labels.units = labels_of(s, "[\"bar\", \"mA\"]"); }},
});
constexpr KeyList common_keys = common_key_rows;

const Key* key_in(KeyList keys, std::string_view name)
{
    for (const Key& key : keys) {
        if (key.name == name)
            return &key;
    }
    return nullptr;
}

const Key* key_of(const TransportRow& transport, std::string_view name)
{
    if (const Key* key = key_in(common_keys, name))
        return key;
    for (const KeyList* keys : transport.keys) {
        if (const Key* key = key_in(*keys, name))
            return key;
    }
    return nullptr;
}

const TransportRow& read_transport(const SlotDraft& draft)
{
    const Setting setting = draft.setting("transport");
    if (!draft.has("transport"))
        refuse(setting, "missing, a slot needs it");
    // The result is used without a null check: this relies on transport_named knowing every name
    // that transport_names offers.
    const TransportRow* transport = transport_named(choice_of(setting, transport_names()));
    if (transport->why_unavailable != nullptr) {
        if (const std::string why = transport->why_unavailable(); !why.empty())
            refuse(setting, why);
    }
    // Loaded now, when the file first names it; a library that cannot be loaded fails each
    // read of the slot with its reason, so the file itself stands.
    if (transport->library != nullptr)
        transport->library().loaded();
    return *transport;
}

// A key that another transport uses is named as not used by this one.
const Key& key_named(const Setting& setting, std::string_view name, const TransportRow& transport)
{
    if (const Key* key = key_of(transport, name))
        return *key;
    for (const TransportRow* other : transports()) {
        if (key_of(*other, name) != nullptr)
            refuse(setting, "not used by " + std::string(transport.a_slot));
    }
    if (name == "controller")
        refuse(setting, "unknown key; controller goes at the top of the file, before any table");
    refuse(setting, "unknown key");
}

void check_required(const SlotDraft& draft, KeyList keys)
{
    for (const Key& key : keys) {
        if (key.required && !draft.has(key.name))
            refuse(draft.setting(key.name),
                   "missing, " + std::string(draft.transport->a_slot) + " needs it");
    }
}

void check_required(const SlotDraft& draft)
{
    check_required(draft, common_keys);
    for (const KeyList* keys : draft.transport->keys)
        check_required(draft, *keys);
}

void check_one_per_channel(const SlotDraft& draft, const char* key,
                           const std::vector<std::string>& labels)
{
    const auto channels = static_cast<std::size_t>(draft.module.channels);
    if (draft.has(key) && labels.size() != channels)
        refuse(draft.setting(key), std::to_string(labels.size()) + " " + key + " for " +
                                       std::to_string(channels) + " channels; one per channel");
}

// The parser holds a table's keys by name; read in the file's order, a slot's first fault is the
// first that the file shows.
std::vector<std::pair<std::string_view, const toml::node*>>
in_file_order(const toml::table& settings)
{
    std::vector<std::pair<std::string_view, const toml::node*>> keys;
    for (auto&& [key, node] : settings)
        keys.emplace_back(key.str(), &node);
    std::stable_sort(keys.begin(), keys.end(), [](const auto& one, const auto& other) {
        const toml::source_position& first = one.second->source().begin;
        const toml::source_position& second = other.second->source().begin;
        return std::tie(first.line, first.column) < std::tie(second.line, second.column);
    });
    return keys;
}

} // namespace

Setting SlotDraft::setting(std::string_view key) const
{
    // A missing key has no node, so the table stands in to give the fault a line, while the name
    // still says which key, such as "slot.2.channels".
    const toml::node* node = settings.get(key);
    return Setting{node != nullptr ? *node : settings, name + "." + std::string(key)};
}

Module read_slot(int16_t slot, const toml::table& settings, TransportState& shared,
                 ChannelLabels* labels)
{
    SlotDraft draft{settings, "slot." + std::to_string(slot), nullptr, {}, {}, {}};
    draft.transport = &read_transport(draft);
    draft.module.address = draft.transport->blank_address(*draft.transport);
    for (const auto& [key, node] : in_file_order(settings)) {
        const Setting setting{*node, draft.name + "." + std::string(key)};
        key_named(setting, key, *draft.transport).read(setting, draft);
    }
    check_required(draft);
    check_one_per_channel(draft, "names", draft.labels.names);
    check_one_per_channel(draft, "units", draft.labels.units);
    draft.module.slot = slot;
    draft.transport->settle(draft, shared);
    draft.module.transport = draft.transport;
    if (labels != nullptr)
        *labels = std::move(draft.labels);
    return draft.module;
}

Module with_settings(const Module& module, const toml::table& settings)
{
    SlotDraft draft{settings, "slot." + std::to_string(module.slot), module.transport, module, {},
                    {}};
    for (auto&& [key, node] : settings) {
        const Setting setting{node, draft.name + "." + std::string(key.str())};
        key_named(setting, key.str(), *draft.transport).read(setting, draft);
    }
    return draft.module;
}

} // namespace pacsdk
