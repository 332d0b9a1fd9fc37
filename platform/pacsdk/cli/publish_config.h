// The file that tells pacsdk publish where and how to publish: its own TOML file, never keys in
// the backplane file, refused at its first fault with FILE:LINE: KEY: WHAT as that file is.
#pragma once

#include "backplane/backplane_file.h"

#include <optional>
#include <string>

namespace pacsdk::tool
{

inline constexpr const char* system_publish_file = "/etc/pacsdk/publish.toml";

struct BrokerAddress {
    bool tls = false;
    std::string host;
    int port = 0;

    bool operator==(const BrokerAddress&) const = default;
};

struct PublishConfig {
    BrokerAddress broker;
    std::string prefix = "pacsdk";
    // Empty for the controller's identity.
    std::string client_id;
    int qos = 1;
    std::optional<int> interval_ms;
    std::string credentials_file;
    std::string ca_file;
    std::string cert_file;
    std::string key_file;
    double queue_mib = 64;
    int flush_s = 5;
    // Where the queue is kept on disk while the broker is away.
    std::string state_dir = "/var/lib/pacsdk";

    bool operator==(const PublishConfig&) const = default;
};

// Each throws ConfigFault, its line and key those of the file.
PublishConfig parse_publish_text(std::string_view text, const std::string& file);
PublishConfig read_publish_file(const std::string& file);

// "mqtt://HOST[:PORT]" or "mqtts://HOST[:PORT]"; nothing when it is neither.
std::optional<BrokerAddress> broker_address(const std::string& text);

} // namespace pacsdk::tool
