/*
 * Turns an IIO slot's settings into its IioAddress, refusing values that break the rules. The rows
 * of the key table each check one setting and store it in the draft's address. settle_iio_slot
 * then works on what the rows stored, so it has to run after them: only then can the ids be
 * counted against the module's channels.
 */
#include "iio/iio_settings.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace pacsdk
{

namespace
{

bool is_port(std::string_view text)
{
    // At most five digits reach std::stoi, so it can neither throw nor overflow: 99999 still fits
    // an int and fails the range check below.
    if (text.empty() || text.size() > 5 || !std::all_of(text.begin(), text.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c)) != 0;
        }))
        return false;
    const int port = std::stoi(std::string(text));
    return port >= 1 && port <= 65535;
}

bool is_host(std::string_view text)
{
    // A colon is not among the characters allowed, so an IPv6 literal is refused.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '.' || c == '-' || c == '_';
    });
}

IioAddress& address_of(SlotDraft& draft)
{
    return address_in<IioAddress>(draft.module.address);
}

constexpr auto iio_key_rows = std::to_array<Key>({
    {"context", false,
     [](const Setting& s, SlotDraft& d) { address_of(d).context = iio_context_uri(s); }},
    {"device", true,
     [](const Setting& s, SlotDraft& d) {
         address_of(d).device = text_of(s, max_iio_name_length);
     }},
    {"channel_ids", false,
     [](const Setting& s, SlotDraft& d) { address_of(d).channel_ids = iio_channel_ids(s); }},
});

} // namespace

bool is_network_uri(std::string_view uri)
{
    if (uri.substr(0, 3) != "ip:")
        return false;
    const std::string_view address = uri.substr(3);
    // The first colon splits host from port: "ip:adc:80:1" leaves "80:1" as the port, which
    // is_port refuses, and "ip::80" leaves an empty host.
    const auto colon = address.find(':');
    if (colon == std::string_view::npos)
        return is_host(address);
    return is_host(address.substr(0, colon)) && is_port(address.substr(colon + 1));
}

const KeyList iio_keys = iio_key_rows;

void settle_iio_slot(SlotDraft& draft, TransportState&)
{
    settle_iio_channels(address_of(draft), draft.module.channels, draft.has("channel_ids"),
                        draft.setting("channel_ids"));
}

std::string iio_context_uri(const Setting& setting)
{
    std::string uri = text_of(setting, max_iio_uri_length);
    if (uri != "local:" && !is_network_uri(uri))
        refuse(setting, "must be \"local:\", \"ip:HOST\" or \"ip:HOST:PORT\"");
    return uri;
}

std::vector<std::string> iio_channel_ids(const Setting& setting)
{
    const toml::array* listed = setting.node.as_array();
    // The loop below dereferences listed, so this relies on refuse not returning.
    if (listed == nullptr)
        refuse(setting, "must be a list of channel ids, such as [\"voltage0\", \"voltage1\"]");
    std::vector<std::string> ids;
    for (const toml::node& id : *listed)
        ids.push_back(text_of(Setting{id, setting.key}, max_iio_name_length));
    return ids;
}

void settle_iio_channels(IioAddress& address, int channels, bool named, const Setting& channel_ids)
{
    // Default ids are appended, so the list must still be empty here; 2 channels give voltage0 and
    // voltage1.
    if (!named) {
        for (int channel = 0; channel < channels; ++channel)
            address.channel_ids.push_back("voltage" + std::to_string(channel));
        return;
    }
    if (address.channel_ids.size() != static_cast<std::size_t>(channels))
        refuse(channel_ids, std::to_string(address.channel_ids.size()) + " ids for " +
                                std::to_string(channels) + " channels; one id per channel");
}

} // namespace pacsdk
