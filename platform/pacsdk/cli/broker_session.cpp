/*
 * Keeps one MQTT client connected to a broker and hands it messages, which it holds while the
 * broker is away. The owner calls keep_connected again and again; each call starts an attempt only
 * when the session is idle and its wait is over. The outcome arrives in the library's callbacks,
 * which find the session through the context pointer and move the state on to connected or back to
 * idle with a longer wait. The mutex guards the retry times and the last line said. Closing gives
 * held messages a limited time to leave before it disconnects.
 */
#include "broker_session.h"

#include "common/printable.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <thread>

namespace pacsdk::tool
{

namespace
{

constexpr auto flush_step = std::chrono::milliseconds(20);

// The broker's answers to a connect that it refused, by MQTT 3.1.1's return codes.
const char* const refusals[] = {
    "",
    "the broker does not speak this MQTT version",
    "the broker refused the client identifier",
    "the broker is unavailable",
    "the broker refused the login: bad user name or password",
    "the broker refused the login: not authorised",
};

std::string failure_text(const MQTTAsync_failureData* data)
{
    if (data == nullptr)
        return "no answer";
    // Only codes 1 to 5 index the table: 5 gives "not authorised", while 0 and the library's own
    // negative codes fall through to its message or error text.
    if (data->code > 0 && data->code < static_cast<int>(std::size(refusals)))
        return refusals[data->code];
    if (data->message != nullptr && *data->message != '\0')
        return data->message;
    return MQTTAsync_strerror(data->code);
}

Result<> make_folder(const std::string& folder)
{
    // Makes each parent in turn, as mkdir makes one level only: "/var/lib/x" gives "/var",
    // "/var/lib", then the whole path. The search starts at 1 because a leading slash would give
    // an empty first part, which mkdir refuses.
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return failed_with_errno("cannot make the state folder " + part, errno);
        if (slash == std::string::npos)
            return {};
    }
}

} // namespace

// The library has to be loaded before any of its functions is called, and the folder has to exist
// before the client opens its store there. No connection is made yet; the first keep_connected
// starts it.
Result<std::unique_ptr<BrokerSession>> BrokerSession::open(const SessionSettings& settings)
{
    if (const Result<>& loaded = mqtt_library().loaded(); !loaded)
        return tl::unexpected(loaded.error());
    if (Result<> folder = make_folder(settings.state_dir); !folder)
        return tl::unexpected(folder.error());
    std::unique_ptr<BrokerSession> session(new BrokerSession(settings));
    if (Result<> created = session->create(); !created)
        return tl::unexpected(created.error());
    return session;
}

// Sending while disconnected is what keeps the values: the client holds them, on disk too, and
// drops the oldest once it holds as many as it may.
Result<> BrokerSession::create()
{
    MQTTAsync_createOptions options = MQTTAsync_createOptions_initializer;
    options.sendWhileDisconnected = 1;
    // The option above alone takes messages only after a first successful connect; this one also
    // takes them before it, as when the broker is down at start-up.
    options.allowDisconnectedSendAtAnyTime = 1;
    options.maxBufferedMessages = m_settings.kept_messages;
    options.deleteOldestMessages = 1;
    // Messages that an earlier run left in the state folder are loaded again and sent. Those of
    // QoS 0 are not among them, since the next option keeps them off the disk.
    options.restoreMessages = 1;
    options.persistQoS0 = 0;
    const int created = MQTTAsync_createWithOptions(
        &m_client, m_settings.uri.c_str(), m_settings.client_id.c_str(),
        MQTTCLIENT_PERSISTENCE_DEFAULT, m_settings.state_dir.data(), &options);
    if (created != MQTTASYNC_SUCCESS)
        return failed(FailureKind::refused, "cannot make the MQTT client for " + m_settings.uri +
                                                " in " + m_settings.state_dir + ": " +
                                                MQTTAsync_strerror(created));
    if (const int set = MQTTAsync_setConnectionLostCallback(m_client, this, on_lost);
        set != MQTTASYNC_SUCCESS)
        return failed(FailureKind::refused,
                      std::string("cannot watch the MQTT connection: ") + MQTTAsync_strerror(set));
    return {};
}

// The callbacks hold a bare pointer to this object, so the client is destroyed here, before the
// members they use.
BrokerSession::~BrokerSession()
{
    MQTTAsync_destroy(&m_client);
}

void BrokerSession::keep_connected()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_state != State::idle || Clock::now() < m_next_attempt)
            return;
        // Set under the lock, so that a second call cannot start another attempt. The lock is
        // released before connect, whose failure path takes the same mutex in say_once and
        // retry_later and would otherwise deadlock.
        m_state = State::connecting;
    }
    connect();
}

void BrokerSession::connect()
{
    MQTTAsync_willOptions will = MQTTAsync_willOptions_initializer;
    // The broker publishes this will itself when the connection ends without a proper disconnect,
    // and retains it for later subscribers.
    will.topicName = m_settings.status_topic.c_str();
    will.message = "offline";
    will.retained = 1;
    will.qos = 1;
    MQTTAsync_SSLOptions tls = MQTTAsync_SSLOptions_initializer;
    tls.trustStore = m_settings.ca_file.empty() ? nullptr : m_settings.ca_file.c_str();
    tls.keyStore = m_settings.cert_file.empty() ? nullptr : m_settings.cert_file.c_str();
    tls.privateKey = m_settings.key_file.empty() ? nullptr : m_settings.key_file.c_str();
    tls.enableServerCertAuth = 1;
    tls.verify = 1;
    MQTTAsync_connectOptions options = MQTTAsync_connectOptions_initializer;
    options.keepAliveInterval = 5;
    // The broker keeps the session under the client identifier, so unfinished deliveries can go on
    // after a reconnect.
    options.cleansession = 0;
    options.maxInflight = m_settings.kept_messages;
    options.will = &will;
    options.connectTimeout = 5;
    options.ssl = m_settings.uri.rfind("ssl://", 0) == 0 ? &tls : nullptr;
    options.onSuccess = on_connected;
    options.onFailure = on_connect_failed;
    options.context = this;
    options.MQTTVersion = MQTTVERSION_3_1_1;
    if (m_settings.credentials) {
        options.username = m_settings.credentials->user.c_str();
        options.password = m_settings.credentials->password.c_str();
    }
    if (const int started = MQTTAsync_connect(m_client, &options); started != MQTTASYNC_SUCCESS) {
        say_once("pacsdk: cannot connect to " + m_settings.uri + ": " +
                 MQTTAsync_strerror(started) + "; retrying");
        retry_later();
    }
}

void BrokerSession::publish(const OutgoingMessage& message)
{
    ++m_published;
    if (!send(message.topic, message.payload, false, m_settings.qos))
        ++m_dropped;
}

// A message the client holds while not connected counts against its bound, where it drops
// the oldest; one it refuses is not sent at all.
bool BrokerSession::send(const std::string& topic, const std::string& payload, bool retained,
                         int qos)
{
    MQTTAsync_message message = MQTTAsync_message_initializer;
    message.payload = const_cast<char*>(payload.data());
    message.payloadlen = static_cast<int>(payload.size());
    message.qos = qos;
    message.retained = retained ? 1 : 0;
    // Mirrors the client's bound, as it drops the oldest without telling. With kept_messages at 3,
    // the fourth message sent while not connected counts one dropped and puts m_waiting back to 3.
    if (m_state != State::connected && ++m_waiting > m_settings.kept_messages)
        ++m_dropped, --m_waiting;
    return MQTTAsync_sendMessage(m_client, topic.c_str(), &message, nullptr) == MQTTASYNC_SUCCESS;
}

// Asks the library afresh on each call. The token list ends with -1 and is the caller's to free; a
// failed query counts as 0, which also ends the wait in close.
long BrokerSession::held() const
{
    MQTTAsync_token* tokens = nullptr;
    if (MQTTAsync_getPendingTokens(m_client, &tokens) != MQTTASYNC_SUCCESS || tokens == nullptr)
        return 0;
    long count = 0;
    while (tokens[count] != -1)
        ++count;
    MQTTAsync_free(tokens);
    return count;
}

SessionCounts BrokerSession::counts() const
{
    return {m_published.load(), m_dropped.load(), held()};
}

void BrokerSession::close(Clock::time_point until)
{
    // A proper disconnect makes the broker discard the will, so the status has to be sent as a
    // message of its own.
    send(m_settings.status_topic, "offline", true, 1);
    while (held() > 0 && Clock::now() < until) {
        // A session that is not connected still tries to reconnect here, as held messages can
        // leave only over a connection.
        keep_connected();
        std::this_thread::sleep_for(flush_step);
    }
    // Without a connection there is nothing to disconnect.
    if (m_state.exchange(State::closed) != State::connected)
        return;
    MQTTAsync_disconnectOptions options = MQTTAsync_disconnectOptions_initializer;
    options.timeout = 1000;
    options.onSuccess = on_disconnected;
    options.context = this;
    if (MQTTAsync_disconnect(m_client, &options) != MQTTASYNC_SUCCESS)
        return;
    // Waits for on_disconnected, at most 2 s, which is longer than the 1000 ms the library gets to
    // finish messages under way.
    for (const auto gone = Clock::now() + std::chrono::seconds(2);
         !m_disconnected && Clock::now() < gone;)
        std::this_thread::sleep_for(flush_step);
}

// The same line is said once however often it comes again, so a broker away for an hour is one
// line, and its return another.
void BrokerSession::say_once(const std::string& line)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    // Only a repeat of the line just before is dropped: A, A, B, A prints A, B, A.
    if (line == m_last_line)
        return;
    m_last_line = line;
    std::fprintf(stderr, "%s\n", printable(line).c_str());
}

// Uses the present wait, then doubles it for the next failure: after a connection that reset it to
// 1 s, the waits are 1 s, 2 s, 4 s and so on up to max_backoff. A closed session is not made idle
// again, so keep_connected leaves it alone.
void BrokerSession::retry_later()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_next_attempt = Clock::now() + m_backoff;
    m_backoff = std::min<Clock::duration>(m_backoff * 2, max_backoff);
    if (m_state != State::closed)
        m_state = State::idle;
}

void BrokerSession::on_connected(void* context, MQTTAsync_successData*)
{
    auto* session = static_cast<BrokerSession*>(context);
    session->say_once("pacsdk: connected to " + session->m_settings.uri);
    {
        const std::lock_guard<std::mutex> lock(session->m_mutex);
        session->m_backoff = std::chrono::seconds(1);
        session->m_waiting = 0;
        if (session->m_state != State::closed)
            session->m_state = State::connected;
    }
    // Sent after the state is set, so it does not count as waiting, and outside the lock. Being
    // retained, it replaces an "offline" left on the topic.
    session->send(session->m_settings.status_topic, "online", true, 1);
}

void BrokerSession::on_connect_failed(void* context, MQTTAsync_failureData* data)
{
    auto* session = static_cast<BrokerSession*>(context);
    session->say_once("pacsdk: cannot connect to " + session->m_settings.uri + ": " +
                      failure_text(data) + "; retrying");
    session->retry_later();
}

void BrokerSession::on_lost(void* context, char* cause)
{
    auto* session = static_cast<BrokerSession*>(context);
    session->say_once("pacsdk: lost the broker at " + session->m_settings.uri + ": " +
                      (cause != nullptr ? std::string(cause) : std::string("connection closed")) +
                      "; keeping the values and retrying");
    session->retry_later();
}

void BrokerSession::on_disconnected(void* context, MQTTAsync_successData*)
{
    static_cast<BrokerSession*>(context)->m_disconnected = true;
}

} // namespace pacsdk::tool
