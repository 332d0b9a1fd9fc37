// pacsdk publish against Debian's mosquitto: what a QoS 1 subscriber receives is what the
// modules hold, with the channels' names and units; nothing is lost while the broker is away
// and the bound of what is kept is said; the Last Will tells a controller gone; TLS and logins
// are checked; the publish file is refused at its fault; a backplane edit counts from the next
// poll.
#include "backplane_file.h"
#include "loopback.h"
#include "modbus_server.h"
#include "mqtt_broker.h"
#include "output_text.h"
#include "test_units.h"
#include "tool_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <map>
#include <regex>
#include <thread>

namespace
{

using namespace std::chrono_literals;

// The name is fixed, so a second call for the same folder replaces the file, which the SIGHUP test
// uses to edit it. The extra lines follow as further keys.
std::string publish_file(const TestFolder& folder, const std::string& broker,
                         const std::string& extra = "")
{
    return folder.write("publish.toml", "broker = \"" + broker + "\"\nstate_dir = \"" +
                                            folder.path() + "/state\"\n" + extra);
}

std::string plain_broker(const MqttBroker& broker)
{
    return "mqtt://127.0.0.1:" + std::to_string(broker.port());
}

// Returns while the tool is still running, so that a test can stop the broker, edit files or send
// signals before it calls finish().
std::unique_ptr<RunningTool> start_publish(const std::vector<std::string>& arguments)
{
    std::vector<std::string> words = {"publish"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    return std::make_unique<RunningTool>(words);
}

// A payload without a time gives an empty string, because a group that did not match converts to
// one.
std::string time_of(const std::string& payload)
{
    std::smatch found;
    std::regex_search(payload, found, std::regex("\"time\":\"([^\"]+)\""));
    return found[1].str();
}

// Each topic's times as they came, duplicates removed as a subscriber does by time.
std::map<std::string, std::vector<std::string>>
times_by_topic(const std::vector<ReceivedMessage>& messages, const std::string& under)
{
    std::map<std::string, std::vector<std::string>> times;
    for (const ReceivedMessage& message : messages) {
        // rfind with position 0 can match only at the start, which makes it a prefix test. It also
        // leaves out the subscriber's own "ready" messages, and status messages are skipped
        // because they are not rows.
        if (message.topic.rfind(under, 0) != 0 || message.topic.ends_with("/status"))
            continue;
        std::vector<std::string>& seen = times[message.topic];
        const std::string time = time_of(message.payload);
        // QoS 1 delivers at least once, so a row may come again after a reconnect. The whole list
        // is searched, not just its end, since a repeat may follow later rows.
        if (std::find(seen.begin(), seen.end(), time) == seen.end())
            seen.push_back(time);
    }
    return times;
}

// Finds the first number that stands directly before the words: in "22 values published, 0 dropped
// while", "dropped" gives 0. Without a match it gives -1, so a missing summary cannot pass for a
// count of zero.
long summary_number(const std::string& err, const std::string& what)
{
    std::smatch found;
    if (!std::regex_search(err, found, std::regex("(\\d+) " + what)))
        return -1;
    return std::stol(found[1].str());
}

// True once a message on the topic has come, false after 10 s without.
bool arrives(const MqttSubscriber& subscriber, const std::string& topic)
{
    return wait_until([&] { return subscriber.has_topic(topic); }, 10s);
}

// The folder belongs to the fixture, so it outlives the broker and subscriber, which are locals of
// the test body and use files in it. SetUp sets the variable before each test, because one of them
// points it at a backplane file of its own.
class PublishSimulated : public ::testing::Test
{
protected:
    void SetUp() override { setenv("PACSDK_CONFIG", "", 1); }

    TestFolder folder;
};

} // namespace

TEST(PublishValues, ASubscriberGetsEachChannelOfTcpAndRtuSlotsWithNamesAndUnits)
{
    TestFolder folder;
    MqttBroker broker(folder);
    MqttSubscriber subscriber(folder, broker.port(), "plant/#");
    ModbusServer tcp("tcp"), rtu("rtu");
    const std::string tcp_link =
        "transport = \"tcp\"\nhost = \"127.0.0.1\"\nport = " + tcp.address() + "\n";
    const std::string rtu_link =
        "transport = \"rtu\"\ndevice = \"" + rtu.address() + "\"\nbaud = 19200\n";
    const BackplaneFile backplane(
        "controller = \"press-7\"\n" +
        modbus_slot(
            0, tcp_link, test_units::float32_abcd,
            "names = [\"inlet\", \"out/let\", \"c2\", \"c3\", \"c4\", \"c5\", \"c6\", \"c7\"]\n"
            "units = [\"bar\", \"degC\", \"V\", \"V\", \"V\", \"V\", \"V\", \"V\"]\n") +
        modbus_slot(2, rtu_link, test_units::int16));
    const std::string config = publish_file(folder, plain_broker(broker), "prefix = \"plant\"\n");
    const ToolRun run = run_tool({"publish", "--config", config, "0:0-4", "2:all", "--count", "2"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    const std::vector<float> floats = test_units::float32_abcd.expected();
    const std::vector<float> scaled = test_units::int16.expected();
    struct Expected {
        std::string topic, name, unit;
        float value;
    };
    // A slash in a channel's name would add a topic level, so the topic has "out_let" while the
    // payload keeps "out/let". Only channels 0 to 4 of slot 0 are asked for, though the slot names
    // eight.
    std::vector<Expected> expected = {{"plant/press-7/slot0/inlet", "inlet", "bar", floats[0]},
                                      {"plant/press-7/slot0/out_let", "out/let", "degC", floats[1]},
                                      {"plant/press-7/slot0/c2", "c2", "V", floats[2]},
                                      {"plant/press-7/slot0/c3", "c3", "V", floats[3]},
                                      {"plant/press-7/slot0/c4", "c4", "V", floats[4]}};
    // Slot 2 is given neither names nor units, so the channel's number serves as both topic level
    // and name, and the unit is empty.
    for (std::size_t channel = 0; channel < scaled.size(); ++channel)
        expected.push_back({"plant/press-7/slot2/" + std::to_string(channel),
                            std::to_string(channel), "", scaled[channel]});
    // Messages are counted only once the offline status is in, because the subscriber may still be
    // writing when the tool has already ended.
    ASSERT_TRUE(wait_until([&] { return subscriber.has("plant/press-7/status", "offline"); }, 5s));
    for (const Expected& channel : expected) {
        int received = 0;
        for (const ReceivedMessage& message : subscriber.messages()) {
            if (message.topic != channel.topic)
                continue;
            ++received;
            std::smatch value;
            // The closing brace and $ tie the pattern to the end of the payload, so "simulated"
            // must be its last field. The captured value runs up to the next comma.
            ASSERT_TRUE(std::regex_search(
                message.payload, value,
                std::regex("\"name\":\"" + std::regex_replace(channel.name, std::regex("/"), "/") +
                           "\",\"unit\":\"" + channel.unit +
                           "\",\"value\":([^,]+),\"failed\":false,\"simulated\":false\\}$")))
                << message.payload;
            EXPECT_EQ(std::stof(value[1].str()), channel.value) << message.payload;
        }
        // Two polls give two messages for each channel. A row delivered twice would fail this too,
        // as nothing removes duplicates here.
        EXPECT_EQ(received, 2) << channel.topic;
    }
    EXPECT_TRUE(subscriber.has("plant/press-7/status", "online"));
    // 22 values in 2 polls are 11 channels: five of slot 0, which leaves six for slot 2.
    EXPECT_NE(run.err.find("pacsdk: 2 polls, 0 failed, 0 overran; 22 values published, 0 "
                           "dropped while the broker was away, 0 kept unsent\n"),
              std::string::npos)
        << run.err;
}

// A broker ended for 10 s and started again, then one stalled by SIGSTOP for 15 s: every row
// comes once in order with its own time, and the run ends with nothing dropped or kept.
TEST_F(PublishSimulated, NothingIsLostWhileTheBrokerIsAwayOrStalled)
{
    MqttBroker broker(folder);
    MqttSubscriber subscriber(folder, broker.port(), "pacsdk/#");
    const std::string config = publish_file(folder, plain_broker(broker), "flush_s = 8\n");
    auto publish = start_publish({"--config", config, "4", "--interval", "100"});
    // Waits for the first connection, so that stopping the broker breaks a session that is really
    // up.
    ASSERT_TRUE(
        wait_until([&] { return publish->err().find("connected") != std::string::npos; }, 10s));
    std::this_thread::sleep_for(1s);
    // Ended by SIGTERM, the broker saves its sessions, so the subscriber's persistent one is still
    // known after the restart on the same port.
    broker.stop();
    std::this_thread::sleep_for(10s);
    broker.start();
    ASSERT_TRUE(wait_until(
        [&] {
            // Looks for "connected" only after "lost". Until "lost" is there the inner find gives
            // npos, and a search from npos finds nothing, so the first connection's line cannot
            // satisfy the wait.
            return publish->err().find("connected", publish->err().find("lost")) !=
                   std::string::npos;
        },
        20s))
        << publish->err();
    // A stopped process keeps its sockets open but answers nothing, so the tool meets silence here
    // rather than a closed connection.
    broker.signal(SIGSTOP);
    std::this_thread::sleep_for(15s);
    broker.signal(SIGCONT);
    std::this_thread::sleep_for(1s);
    publish->signal(SIGTERM);
    const ToolRun run = publish->finish();
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const long polls = summary_number(run.err, "polls");
    // The sleeps alone add up to 1 + 10 + 15 + 1 = 27 s, about 270 polls at 100 ms. The lower
    // bound of 200 leaves room for a slow machine.
    EXPECT_GT(polls, 200) << run.err;
    EXPECT_EQ(summary_number(run.err, "dropped"), 0) << run.err;
    EXPECT_EQ(summary_number(run.err, "kept unsent"), 0) << run.err;
    // Standard error has told the tool's side; this waits until the subscriber has the end of the
    // run as well.
    ASSERT_TRUE(wait_until(
        [&] { return subscriber.has("pacsdk/" + host_name() + "/status", "offline"); }, 10s));
    const auto times = times_by_topic(subscriber.messages(), "pacsdk/");
    // One topic for each of the four channels of slot 4.
    ASSERT_EQ(times.size(), 4u);
    for (const auto& [topic, seen] : times) {
        // With repeats removed, as many different times as polls means that no row is missing.
        EXPECT_EQ(static_cast<long>(seen.size()), polls) << topic;
        // The times are compared as text, which relies on a format whose text order is the order
        // of time. A row that came late would break it.
        EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << topic;
    }
}

// The bound of what is kept while the broker is away: the oldest go, counted, and what is kept
// comes in order once it is there.
TEST_F(PublishSimulated, TheQueuesBoundDropsTheOldestAndSaysHowMany)
{
    // No broker is started on this port, so the tool cannot connect during the whole run and has
    // to queue what it polls.
    const int port = free_loopback_port();
    const std::string config = publish_file(folder, "mqtt://127.0.0.1:" + std::to_string(port),
                                            "queue_mib = 0.01\nflush_s = 2\n");
    auto publish = start_publish({"--config", config, "4", "--interval", "20"});
    ASSERT_TRUE(
        wait_until([&] { return publish->err().find("cannot connect") != std::string::npos; }, 5s));
    // Two seconds at 20 ms are about 100 polls of four channels, some 400 values. That is far more
    // than the 21 the test lets stay in the queue, so some have to be dropped.
    std::this_thread::sleep_for(2s);
    publish->signal(SIGTERM);
    const ToolRun run = publish->finish();
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_NE(
        run.err.find("pacsdk: cannot connect to tcp://127.0.0.1:" + std::to_string(port) + ": "),
        std::string::npos)
        << run.err;
    const long published = summary_number(run.err, "values published");
    const long dropped = summary_number(run.err, "dropped");
    EXPECT_GT(dropped, 0) << run.err;
    EXPECT_GT(summary_number(run.err, "kept unsent"), 0) << run.err;
    EXPECT_LE(summary_number(run.err, "kept unsent"), 21) << run.err;
    // Nothing was ever delivered in this run, so "published" counts values handed to the queue and
    // not those a broker took.
    EXPECT_GT(published, dropped) << run.err;
}

TEST_F(PublishSimulated, TheLastWillSaysOfflineWhenTheControllerIsKilled)
{
    MqttBroker broker(folder);
    MqttSubscriber subscriber(folder, broker.port(), "pacsdk/#");
    const std::string status = "pacsdk/" + host_name() + "/status";
    auto publish = start_publish(
        {"--config", publish_file(folder, plain_broker(broker)), "4", "--interval", "50"});
    // The broker learns the Last Will when the client connects, so the kill has to wait until the
    // online status shows that the session is up.
    ASSERT_TRUE(wait_until([&] { return subscriber.has(status, "online"); }, 10s))
        << publish->err();
    // SIGKILL cannot be caught, so the tool has no chance to publish its own goodbye. An offline
    // status after this comes from the broker.
    publish->signal(SIGKILL);
    publish->finish();
    EXPECT_TRUE(wait_until([&] { return subscriber.has(status, "offline"); }, 10s));
}

TEST_F(PublishSimulated, ABackplaneEditCountsFromTheNextPoll)
{
    MqttBroker broker(folder);
    MqttSubscriber subscriber(folder, broker.port(), "pacsdk/#");
    const std::string backplane =
        folder.write("backplane.toml",
                     "controller = \"c1\"\n[slot.4]\ntransport = \"simulator\"\nchannels = 4\n");
    // Set before the tool starts, since a running process does not see later changes to its
    // parent's environment.
    setenv("PACSDK_CONFIG", backplane.c_str(), 1);
    auto publish = start_publish(
        {"--config", publish_file(folder, plain_broker(broker)), "4:0", "--interval", "50"});
    ASSERT_TRUE(arrives(subscriber, "pacsdk/c1/slot4/0")) << publish->err();
    // The edit is written under another name and then renamed over the file. A rename within one
    // folder is atomic, so the polling tool reads either the old text or the new one, not a
    // half-written file.
    folder.write("backplane.next",
                 "controller = \"c1\"\n[slot.4]\ntransport = \"simulator\"\nchannels = 4\nnames = "
                 "[\"flow\", \"b\", \"c\", \"d\"]\n");
    std::rename((folder.path() + "/backplane.next").c_str(), backplane.c_str());
    // Once channel 0 has a name, the last topic level changes from "0" to "flow", so a message
    // there proves that the edit took effect without a restart or a signal.
    EXPECT_TRUE(arrives(subscriber, "pacsdk/c1/slot4/flow")) << publish->err();
}

TEST_F(PublishSimulated, SighupTakesTheEditedPublishFile)
{
    MqttBroker broker(folder);
    // The prefix changes from pacsdk to site/hall during the test, so the subscription takes in
    // every topic except those that begin with a dollar sign.
    MqttSubscriber subscriber(folder, broker.port(), "#");
    const std::string config = publish_file(folder, plain_broker(broker));
    auto publish = start_publish({"--config", config, "4:0", "--interval", "50"});
    const std::string before = "pacsdk/" + host_name() + "/slot4/0";
    ASSERT_TRUE(arrives(subscriber, before)) << publish->err();
    // Replaces the file the tool was started with. The writing is finished before SIGHUP goes out,
    // so the reload finds the whole text.
    publish_file(folder, plain_broker(broker), "prefix = \"site/hall\"\n");
    publish->signal(SIGHUP);
    EXPECT_TRUE(arrives(subscriber, "site/hall/" + host_name() + "/slot4/0")) << publish->err();
    // The old session's end, before the new one's start.
    EXPECT_TRUE(wait_until(
        [&] { return subscriber.has("pacsdk/" + host_name() + "/status", "offline"); }, 10s));
    publish->signal(SIGTERM);
    const ToolRun run = publish->finish();
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_NE(run.err.find("pacsdk: the publish file changed; publishing as it says from now on\n"),
              std::string::npos)
        << run.err;
}

namespace
{

// A CA and a server certificate for localhost and 127.0.0.1 made by openssl, and a second CA
// that signed nothing the broker shows.
void make_certificates(const TestFolder& folder)
{
    // Each std::system call runs in a shell of its own, so a change of folder does not last and
    // has to stand at the front of each command.
    const std::string in = "cd " + folder.path() + " && ";
    const std::string quiet = " >/dev/null 2>&1";
    for (const std::string ca : {"ca", "other-ca"}) {
        std::string command = in;
        command += "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=" + ca;
        command.append(" -keyout ").append(ca).append(".key -out ").append(ca).append(".crt");
        command += quiet;
        // ASSERT_EQ returns from the function it stands in, which is why this one returns void.
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    // A TLS client checks the host it connects to against these names. They come from a file
    // because openssl x509 -req does not by default copy extensions from the request.
    folder.write("san.ext", "subjectAltName=DNS:localhost,IP:127.0.0.1\n");
    // The && lets the signing run only after the key and request were made, and makes the exit
    // status cover both steps. Each has its own redirection.
    ASSERT_EQ(std::system((in +
                           "openssl req -newkey rsa:2048 -nodes -subj /CN=localhost "
                           "-keyout server.key -out server.csr" +
                           quiet +
                           " && openssl x509 "
                           "-req -in server.csr -CA ca.crt -CAkey ca.key -CAcreateserial "
                           "-days 1 -extfile san.ext -out server.crt" +
                           quiet)
                              .c_str()),
              0);
}

struct LoginCase {
    std::string ca;
    std::string password;
    int credentials_mode;
    // On standard error, with PORT for the broker's port.
    std::string line;
};

// Each later case differs from the first, which connects, in one thing: the CA, the password or
// the file's mode. The line for the wrong CA stops at the colon, so the reason after it is not
// compared.
const std::vector<LoginCase> login_cases = {
    {"ca.crt", "right", 0600, "pacsdk: connected to ssl://localhost:PORT\n"},
    {"other-ca.crt", "right", 0600, "pacsdk: cannot connect to ssl://localhost:PORT: "},
    {"ca.crt", "wrong", 0600,
     "pacsdk: cannot connect to ssl://localhost:PORT: the broker refused the login: not "
     "authorised; retrying\n"},
    {"ca.crt", "right", 0644,
     "FOLDER/login: credentials file may be read by others than its owner; chmod 600 it\n"},
};

} // namespace

TEST_F(PublishSimulated, TlsWithTheRightCaAndLoginConnectsAndEachFaultHasItsLine)
{
    make_certificates(folder);
    ASSERT_EQ(
        std::system(("mosquitto_passwd -b -c " + folder.path() + "/passwords plant right").c_str()),
        0);
    const std::string files = folder.path() + "/";
    // One broker serves all cases. It demands a login and shows the certificate signed by ca.crt,
    // so what changes between cases is on the tool's side alone.
    MqttBroker broker(folder, "cafile " + files + "ca.crt\ncertfile " + files +
                                  "server.crt\nkeyfile " + files + "server.key\npassword_file " +
                                  files + "passwords\nallow_anonymous false\n");
    for (const LoginCase& login : login_cases) {
        // The same two files are rewritten for each case, which works because run_tool has seen
        // the previous run end. The write also sets the mode anew, so 0644 takes effect on the
        // existing file.
        const std::string credentials =
            folder.write("login", "plant\n" + login.password + "\n", login.credentials_mode);
        std::string keys = "ca_file = \"" + files + login.ca + "\"\n";
        keys += "credentials_file = \"" + credentials + "\"\nflush_s = 0\n";
        // The host must be localhost: the certificate lists it and the expected lines contain it.
        const std::string config =
            publish_file(folder, "mqtts://localhost:" + std::to_string(broker.port()), keys);
        const ToolRun run =
            run_tool({"publish", "--config", config, "4", "--count", "5", "--interval", "100"});
        std::string line =
            std::regex_replace(login.line, std::regex("PORT"), std::to_string(broker.port()));
        line = std::regex_replace(line, std::regex("FOLDER"), folder.path());
        EXPECT_NE(run.err.find(line), std::string::npos) << login.ca << "\n" << run.err;
        // A broker that cannot be reached or refuses the login still leaves exit status 0. Only
        // the credentials file with mode 0644 ends the run with 1.
        EXPECT_EQ(run.exit_code, login.credentials_mode == 0600 ? 0 : 1) << run.err;
    }
}

struct ConfigCase {
    // The complete publish file of the case.
    std::string text;
    // After "pacsdk: FILE:".
    std::string fault;
};

const std::vector<ConfigCase> config_cases = {
    {"prefix = \"a\"\n", "1: broker: missing; the broker is mqtt://HOST[:PORT] or "
                         "mqtts://HOST[:PORT]"},
    {"broker = \"http://x\"\n", "1: broker: must be mqtt://HOST[:PORT] or mqtts://HOST[:PORT]"},
    {"broker = \"mqtt://x:70000\"\n",
     "1: broker: must be mqtt://HOST[:PORT] or mqtts://HOST[:PORT]"},
    {"broker = \"mqtt://x\"\nqos = 2\n", "2: qos: 2 is out of range 0 to 1"},
    {"broker = \"mqtt://x\"\n\nprefix = \"a/#\"\n",
     "3: prefix: must be topic levels without + or # and without a / at either end"},
    {"broker = \"mqtt://x\"\nca_file = \"/x\"\n", "2: ca_file: needs a broker of mqtts://"},
    {"broker = \"mqtt://x\"\nqueue_mib = 0\n", "2: queue_mib: must be 0.01 to 4096 MiB"},
    {"broker = \"mqtt://x\"\n[slot.0]\n", "2: slot: unknown key; the file holds broker, prefix, "
                                          "client_id, qos, interval_ms, credentials_file, "
                                          "ca_file, cert_file, key_file, queue_mib, flush_s, "
                                          "state_dir"},
};

TEST(PublishConfig, TheFileIsRefusedAtItsFaultWithLineAndKey)
{
    TestFolder folder;
    for (const ConfigCase& config : config_cases) {
        const std::string file = folder.write("publish.toml", config.text);
        const ToolRun run = run_tool({"publish", "--check", "--config", file});
        EXPECT_EQ(run.exit_code, 1) << config.text;
        // Compared whole, so the tool has to name this one fault and print nothing else on
        // standard error.
        EXPECT_EQ(run.err, "pacsdk: " + file + ":" + config.fault + "\n");
    }
    // Broker is the only key here, so all the others must be optional. No broker is started for
    // this test, so the file has to be accepted without one.
    const std::string file = folder.write("publish.toml", "broker = \"mqtts://plant:8884\"\n");
    const ToolRun run = run_tool({"publish", "--check", "--config", file});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, file + ": publish configuration accepted\n");
}
