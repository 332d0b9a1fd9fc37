// pacsdk publish's session with its broker, on Eclipse Paho's asynchronous client, which keeps
// what is published while the broker is away (in memory and in the state folder, at most
// `kept_messages`, the oldest dropped first) and sends it in order once it is back. The session
// is persistent (clean session off) with QoS 1, so the broker keeps its side too; the status
// topic says "online" at each connect, and the broker's Last Will says "offline" for a
// controller that vanished. Every failure to connect is one line on standard error, retried
// with a backoff that doubles up to max_backoff.
#pragma once

#include "broker_credentials.h"
#include "mqtt_calls.h"
#include "publish_messages.h"

#include "common/failure.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace pacsdk::tool
{

struct SessionSettings {
    std::string uri;
    std::string client_id;
    std::string status_topic;
    int qos = 1;
    std::optional<BrokerCredentials> credentials;
    std::string ca_file;
    std::string cert_file;
    std::string key_file;
    int kept_messages = 0;
    std::string state_dir;
};

struct SessionCounts {
    long published = 0;
    long dropped = 0;
    // What the client holds, not yet sent or not yet acknowledged: kept in the state folder for
    // the next start when the run ends so.
    long held = 0;
};

class BrokerSession
{
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::seconds max_backoff{8};

    // The client, not yet connected; fails when the library or the state folder cannot be had.
    static Result<std::unique_ptr<BrokerSession>> open(const SessionSettings& settings);
    ~BrokerSession();
    BrokerSession(const BrokerSession&) = delete;
    BrokerSession& operator=(const BrokerSession&) = delete;

    // Starts a connect when none is under way and the backoff has passed.
    void keep_connected();
    void publish(const OutgoingMessage& message);
    SessionCounts counts() const;
    // "offline" on the status topic, then what is kept sent until it all went or `until`
    // passed, and a clean disconnect, so that the Last Will is not sent.
    void close(Clock::time_point until);

private:
    enum class State { idle, connecting, connected, closed };

    explicit BrokerSession(SessionSettings settings) : m_settings(std::move(settings)) {}
    Result<> create();
    void connect();
    bool send(const std::string& topic, const std::string& payload, bool retained, int qos);
    long held() const;
    void say_once(const std::string& line);
    void retry_later();

    static void on_connected(void* context, MQTTAsync_successData* data);
    static void on_connect_failed(void* context, MQTTAsync_failureData* data);
    static void on_lost(void* context, char* cause);
    static void on_disconnected(void* context, MQTTAsync_successData* data);

    SessionSettings m_settings;
    MQTTAsync m_client = nullptr;
    std::atomic<State> m_state{State::idle};
    std::atomic<long> m_published{0}, m_dropped{0};
    // Published while not connected, since the last connect: what the client holds for later.
    std::atomic<long> m_waiting{0};
    std::atomic<bool> m_disconnected{false};
    std::mutex m_mutex;
    Clock::time_point m_next_attempt{};
    Clock::duration m_backoff = std::chrono::seconds(1);
    std::string m_last_line;
};

} // namespace pacsdk::tool
