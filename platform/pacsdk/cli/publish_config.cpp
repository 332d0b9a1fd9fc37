/*
 * Turns the text of a publish file into a PublishConfig, or throws a ConfigFault at the first
 * thing wrong. The text is parsed as TOML, each key is handed to its reader from the key_readers
 * table, and the reader checks the value and stores it. Rules that span several keys come last,
 * when all values are in place. A key the file leaves out keeps the default of PublishConfig.
 */
#include "publish_config.h"

#include "backplane/backplane_text.h"
#include "backplane/config_values.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace pacsdk::tool
{

namespace
{

// Longer than any host name, path or prefix a plant gives, short enough for a topic.
constexpr std::size_t longest_text = 1024;

// A publisher must not put the wildcards of subscriptions in a topic.
bool is_topic_safe(const std::string& text)
{
    return text.find_first_of("+#") == std::string::npos;
}

// The code after refuse relies on it not returning: the address is dereferenced without another
// test.
void read_broker(const Setting& setting, PublishConfig& config)
{
    const std::optional<BrokerAddress> address = broker_address(text_of(setting, longest_text));
    if (!address)
        refuse(setting, "must be mqtt://HOST[:PORT] or mqtts://HOST[:PORT]");
    config.broker = *address;
}

void read_prefix(const Setting& setting, PublishConfig& config)
{
    config.prefix = text_of(setting, longest_text);
    // Slashes inside the prefix are allowed and make levels, as in plant/line1. One at an end
    // would add an empty level once /CONTROLLER is appended.
    if (!is_topic_safe(config.prefix) || config.prefix.front() == '/' ||
        config.prefix.back() == '/')
        refuse(setting, "must be topic levels without + or # and without a / at either end");
}

void read_client_id(const Setting& setting, PublishConfig& config)
{
    // MQTT 3.1.1 lets a broker refuse identifiers of more than 23 characters; mosquitto and
    // the common brokers take up to 65535, so the identity of a controller is taken whole.
    config.client_id = text_of(setting, 65535);
}

void read_qos(const Setting& setting, PublishConfig& config)
{
    // Takes 0 or 1; QoS 2 is refused.
    config.qos = static_cast<int>(integer_in(setting, 0, 1));
}

void read_interval(const Setting& setting, PublishConfig& config)
{
    config.interval_ms = static_cast<int>(integer_in(setting, 1, 3600000));
}

void read_queue(const Setting& setting, PublishConfig& config)
{
    const double mib = number_of(setting);
    if (mib < 0.01 || mib > 4096)
        refuse(setting, "must be 0.01 to 4096 MiB");
    config.queue_mib = mib;
}

void read_flush(const Setting& setting, PublishConfig& config)
{
    config.flush_s = static_cast<int>(integer_in(setting, 0, 600));
}

// One reader for all keys that hold a path. The member pointer is a template argument, so each use
// is a plain function that fits KeyReader's pointer.
template <std::string PublishConfig::*member>
void read_path(const Setting& setting, PublishConfig& config)
{
    config.*member = text_of(setting, longest_text);
}

struct KeyReader {
    const char* key;
    void (*read)(const Setting& setting, PublishConfig& config);
};

// The one list of keys: read_key looks them up here and known_keys prints them from here, so a new
// key needs a reader and a line in this table.
const KeyReader key_readers[] = {
    {"broker", read_broker},
    {"prefix", read_prefix},
    {"client_id", read_client_id},
    {"qos", read_qos},
    {"interval_ms", read_interval},
    {"credentials_file", read_path<&PublishConfig::credentials_file>},
    {"ca_file", read_path<&PublishConfig::ca_file>},
    {"cert_file", read_path<&PublishConfig::cert_file>},
    {"key_file", read_path<&PublishConfig::key_file>},
    {"queue_mib", read_queue},
    {"flush_s", read_flush},
    {"state_dir", read_path<&PublishConfig::state_dir>},
};

// Joins the keys in table order, as in "broker, prefix, client_id", with no comma before the
// first.
std::string known_keys()
{
    std::string text;
    for (const KeyReader& reader : key_readers)
        text += (text.empty() ? "" : ", ") + std::string(reader.key);
    return text;
}

void read_key(const Setting& setting, PublishConfig& config)
{
    const auto* const reader =
        std::find_if(std::begin(key_readers), std::end(key_readers),
                     [&setting](const KeyReader& entry) { return setting.key == entry.key; });
    // Must come before the reader is used, since the end of the table is no entry. A misspelt key
    // is thus refused, not passed over.
    if (reader == std::end(key_readers))
        refuse(setting, "unknown key; the file holds " + known_keys());
    reader->read(setting, config);
}

// The keys that only make sense together, checked once the whole file is read.
void check_together(const toml::table& root, const PublishConfig& config)
{
    const toml::node* broker = root.get("broker");
    if (broker == nullptr)
        throw ConfigFault{1, "broker",
                          "missing; the broker is mqtt://HOST[:PORT] or "
                          "mqtts://HOST[:PORT]"};
    // What counts is whether the key stands in the file, not its value. The test waits until now
    // because whether TLS is on is known only once broker has been read.
    for (const char* key : {"ca_file", "cert_file", "key_file"}) {
        if (root.get(key) != nullptr && !config.broker.tls)
            refuse({*root.get(key), key}, "needs a broker of mqtts://");
    }
    // The lookup cannot come back null: key_file is empty by default and is filled only from that
    // key. A cert_file without key_file is accepted.
    if (!config.key_file.empty() && config.cert_file.empty())
        refuse({*root.get("key_file"), "key_file"}, "needs cert_file");
}

} // namespace

std::optional<BrokerAddress> broker_address(const std::string& text)
{
    BrokerAddress address;
    std::string rest;
    if (text.rfind("mqtt://", 0) == 0)
        rest = text.substr(7), address.port = 1883;
    else if (text.rfind("mqtts://", 0) == 0)
        rest = text.substr(8), address.port = 8883, address.tls = true;
    else
        return std::nullopt;
    // The last colon separates the port. Without one, colon is npos and substr takes the whole
    // rest as the host.
    const std::size_t colon = rest.rfind(':');
    address.host = rest.substr(0, colon);
    if (colon != std::string::npos) {
        const std::string port = rest.substr(colon + 1);
        // The order matters: std::stoi runs only on one to five digits, so it can neither throw
        // nor overflow. 0 and 65536 pass the digit test and are refused by the range.
        if (port.empty() || port.size() > 5 ||
            port.find_first_not_of("0123456789") != std::string::npos || std::stoi(port) < 1 ||
            std::stoi(port) > 65535)
            return std::nullopt;
        address.port = std::stoi(port);
    }
    // Only a host may be left here, so a path, a user name or a query is refused, even a lone
    // slash at the end.
    if (address.host.empty() || address.host.find_first_of("/@?# ") != std::string::npos)
        return std::nullopt;
    return address;
}

// Reads every key before check_together, so that the order of the keys in the file does not matter
// to the rules between them.
PublishConfig parse_publish_text(std::string_view text, const std::string& file)
{
    const toml::table root = parse_config_toml(text, file);
    PublishConfig config;
    for (auto&& [key, node] : root)
        read_key(Setting{node, std::string(key.str())}, config);
    check_together(root, config);
    return config;
}

PublishConfig read_publish_file(const std::string& file)
{
    return parse_publish_text(read_backplane_text(file), file);
}

} // namespace pacsdk::tool
