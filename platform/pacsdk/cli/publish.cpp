// pacsdk publish SLOTS: polls the slots as watch does, on the same steady grid, and publishes
// each channel's value to an MQTT broker (publish_messages.h, broker_session.h), until SIGINT
// or SIGTERM ends it; SIGHUP takes both files anew. Its settings are a file of its own
// (publish_config.h). A one-line summary goes to standard error at the end.
#include "broker_session.h"
#include "command.h"
#include "decimal_number.h"
#include "exit_codes.h"
#include "plan_poll.h"
#include "poll_schedule.h"
#include "publish_config.h"
#include "slot_argument.h"
#include "stop_signals.h"
#include "watch_plan.h"

#include "api/module_read.h"
#include "common/printable.h"

#include <csignal>
#include <cstdio>
#include <memory>

namespace pacsdk::tool
{

namespace
{

// The command line as parsed. The optional fields stay empty when their option is not given, which
// lets run_polls tell an absent --interval from one that repeats the default.
struct PublishOptions {
    SlotSelection selection;
    std::string config_file = system_publish_file;
    std::optional<int> interval_ms;
    std::optional<long> count;
    bool check = false;
    bool strict = false;
};

// What one message costs the client that holds it, with its topic, payload and file on disk:
// the bound of queue_mib is this many bytes a message.
constexpr double held_message_bytes = 512;

// Turns a ConfigFault into a line on standard error and an empty result, so that the start can
// exit on it while a reload carries on with the old settings.
std::optional<PublishConfig> config_from(const std::string& file)
{
    try {
        return read_publish_file(file);
    } catch (const ConfigFault& fault) {
        std::fprintf(stderr, "pacsdk: %s\n", fault_text(file, fault).c_str());
        return std::nullopt;
    }
}

// Translates the publish file's settings into the session's. Nothing comes back when the
// credentials file cannot be read, and the reason is then already printed.
std::optional<SessionSettings> session_settings(const PublishConfig& config,
                                                const std::string& controller)
{
    SessionSettings settings;
    settings.uri = (config.broker.tls ? "ssl://" : "tcp://") + config.broker.host + ":" +
                   std::to_string(config.broker.port);
    settings.client_id = config.client_id.empty() ? controller : config.client_id;
    // The status topic is built by the same controller_topic as the value topics, so both stand
    // under one PREFIX/CONTROLLER.
    settings.status_topic = controller_topic(config.prefix, controller) + "/status";
    settings.qos = config.qos;
    settings.ca_file = config.ca_file;
    settings.cert_file = config.cert_file;
    settings.key_file = config.key_file;
    // The default 64 MiB comes to 67108864 / 512 = 131072 messages, and 0.01 MiB to 20; a smaller
    // result is raised to 16.
    settings.kept_messages =
        std::max(16, static_cast<int>(config.queue_mib * 1024 * 1024 / held_message_bytes));
    settings.state_dir = config.state_dir;
    if (config.credentials_file.empty())
        return settings;
    Result<BrokerCredentials> credentials = read_broker_credentials(config.credentials_file);
    if (!credentials) {
        std::fprintf(stderr, "pacsdk: %s\n", printable(credentials.error().text).c_str());
        return std::nullopt;
    }
    settings.credentials = std::move(*credentials);
    return settings;
}

// The client's threads are started with the stop and reload signals blocked, so that those
// always reach the polling thread and break off its wait.
std::unique_ptr<BrokerSession> start_session(const PublishConfig& config,
                                             const std::string& controller)
{
    const std::optional<SessionSettings> settings = session_settings(config, controller);
    if (!settings)
        return nullptr;
    // The mask as it was is kept in before, so that the end restores exactly that instead of
    // unblocking signals the caller had blocked.
    sigset_t signals, before;
    sigemptyset(&signals);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&signals, signal);
    // A new thread inherits the mask of the thread that starts it, so the block must be in place
    // before open and last until keep_connected has returned.
    pthread_sigmask(SIG_BLOCK, &signals, &before);
    Result<std::unique_ptr<BrokerSession>> session = BrokerSession::open(*settings);
    if (session)
        (*session)->keep_connected();
    // Restored before the result is looked at, so that a failed open does not leave the polling
    // thread deaf to the signals. One that arrived meanwhile is pending and is delivered now.
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (!session) {
        std::fprintf(stderr, "pacsdk: %s\n", printable(session.error().text).c_str());
        return nullptr;
    }
    return std::move(*session);
}

// The state of one run, changed by polls and reloads. The options are held by reference and must
// outlive it. The session is replaced on a reload, so before_reload carries the counts of the
// sessions already closed.
struct PublishRun {
    const PublishOptions& options;
    PublishConfig config;
    WatchPlan plan;
    std::unique_ptr<BrokerSession> session;
    long polls = 0, failures = 0, overruns = 0;
    SessionCounts before_reload;
};

// Counted from the moment of the call, so it is to be asked for right at the close: with flush_s 5
// the session has five seconds from then.
BrokerSession::Clock::time_point flush_deadline(const PublishConfig& config)
{
    return BrokerSession::Clock::now() + std::chrono::seconds(config.flush_s);
}

// "pacsdk: 5 polls, 0 failed, 0 overran; 40 values published, 0 dropped while the broker
// was away, 0 kept unsent".
std::string summary_of(const PublishRun& run)
{
    // The totals span all sessions of the run: 30 values published before a reload and 10 since
    // are reported as 40.
    const SessionCounts now = run.session->counts();
    const SessionCounts& before = run.before_reload;
    return "pacsdk: " + std::to_string(run.polls) + " polls, " + std::to_string(run.failures) +
           " failed, " + std::to_string(run.overruns) + " overran; " +
           std::to_string(before.published + now.published) + " values published, " +
           std::to_string(before.dropped + now.dropped) + " dropped while the broker was away, " +
           std::to_string(before.held + now.held) + " kept unsent\n";
}

// A changed publish file gets a session of its own, once the old one has sent what it could;
// a refused one leaves the run as it was.
void reload(PublishRun& run)
{
    std::optional<PublishConfig> config = config_from(run.options.config_file);
    // The comparison covers every field of PublishConfig, so a reload signal with the same
    // settings in the file keeps the session and its connection.
    if (!config || *config == run.config)
        return;
    // The new session is started while the old one still stands, so a failure here returns with
    // the run still able to publish.
    std::unique_ptr<BrokerSession> session = start_session(*config, run.plan.controller);
    if (!session)
        return;
    // The old settings' flush time applies, as run.config is not replaced yet. The counts are
    // taken after the close, so that they include what was sent during it.
    run.session->close(flush_deadline(run.config));
    const SessionCounts old = run.session->counts();
    run.before_reload = {run.before_reload.published + old.published,
                         run.before_reload.dropped + old.dropped,
                         run.before_reload.held + old.held};
    std::fputs("pacsdk: the publish file changed; publishing as it says from now on\n", stderr);
    run.session = std::move(session);
    run.config = std::move(*config);
}

// Brings the plan up to date with the backplane file before a poll. The pointers are compared, not
// the contents: as long as backplane_for_reads hands out the same object, the plan stays and the
// poll costs no new planning.
void follow_backplane(WatchPlan& plan, const SlotSelection& selection, bool strict)
{
    std::shared_ptr<const Backplane> backplane = backplane_for_reads();
    if (backplane == plan.backplane)
        return;
    WatchPlan next = plan_watch(selection, std::move(backplane), strict);
    // The old plan is still needed here to tell what changed, so it is replaced only after the
    // lines are out.
    for (const std::string& line : changed_slots(plan, next))
        std::fprintf(stderr, "pacsdk: the backplane file changed; from this poll on, %s\n",
                     line.c_str());
    plan = std::move(next);
}

// Makes one poll: renews the plan, reads the slots, publishes a message per channel and counts the
// outcome. The plan must not change between poll_plan and poll_messages, which matches the row's
// slots to the plan's by index.
void poll_once(PublishRun& run, PollSchedule& schedule)
{
    follow_backplane(run.plan, run.options.selection, run.options.strict);
    PollRow row = poll_plan(run.plan);
    // Asked after the reads, with the time they ended, so that their duration decides whether the
    // poll overran.
    row.overran = schedule.next(PollSchedule::Clock::now());
    run.session->keep_connected();
    for (const OutgoingMessage& message : poll_messages(run.config.prefix, run.plan, row))
        run.session->publish(message);
    ++run.polls;
    run.overruns += row.overran ? 1 : 0;
    // A reading without values is a failed read. The loop ends at the first, so a poll in which
    // two of three slots fail adds one failure, not two.
    for (const SlotReading& reading : row.slots) {
        if (reading.values.empty()) {
            ++run.failures;
            break;
        }
    }
    // The text is a snapshot, so it is handed over anew after each poll to keep its counts
    // current.
    hold_end_for_second_stop(summary_of(run), exit_success);
}

// Sleeps until the next poll is due, keeping the session connected; false to end the polls.
bool wait_for_poll(PublishRun& run, const PollSchedule& schedule)
{
    // A false from wait means that it was broken off before the poll was due. A stop ends the
    // polls; after a reload, or when neither was asked, the wait is taken up again against the
    // same schedule.
    while (!schedule.wait()) {
        if (stop_asked())
            return false;
        if (reload_asked())
            reload(run);
    }
    // A stop can also arrive just as the wait runs out, and then no further poll is made.
    return !stop_asked();
}

// Polls until the count is reached or a stop is asked, then closes the session and prints the
// summary. Failed polls show in the summary and do not change the exit status.
int run_polls(PublishRun& run)
{
    // The command line wins over the file, and the file over 1000: --interval 250 with interval_ms
    // = 500 polls every 250 ms.
    const int interval = run.options.interval_ms.value_or(run.config.interval_ms.value_or(1000));
    PollSchedule schedule{std::chrono::milliseconds(interval)};
    // Given once before the first poll too, so that a summary with zero counts is there from the
    // start.
    hold_end_for_second_stop(summary_of(run), exit_success);
    for (long polls = 0; !stop_asked() && (!run.options.count || polls < *run.options.count);
         ++polls) {
        // The first poll starts at once and each later one waits for its turn, so --count 3 makes
        // three polls with two waits and does not wait after the last.
        if (polls > 0 && !wait_for_poll(run, schedule))
            break;
        poll_once(run, schedule);
    }
    // Reached by a stop and by a full count alike. Closing comes before the summary, whose
    // published and unsent counts it can still change.
    run.session->close(flush_deadline(run.config));
    std::fputs(summary_of(run).c_str(), stderr);
    return exit_success;
}

// Checks what can fail from the cheapest up: the publish file, the slots, the plan, then the
// session. --check ends after the file, without a plan or a broker.
int run_publish(const PublishOptions& options)
{
    std::optional<PublishConfig> config = config_from(options.config_file);
    if (!config)
        return exit_failure;
    if (!options.check && !options.selection.every_slot && options.selection.slots.empty()) {
        std::fputs("pacsdk: SLOT is required; see pacsdk --help\n", stderr);
        return exit_usage;
    }
    if (options.check) {
        std::printf("%s: publish configuration accepted\n", printable(options.config_file).c_str());
        return exit_success;
    }
    WatchPlan plan = plan_watch(options.selection, backplane_for_reads(), options.strict);
    if (const int fault = plan_start_fault(plan); fault != exit_success)
        return fault;
    // Set up before the session starts, so that a signal held back while its threads start is
    // caught once the mask is restored.
    catch_stop_signals();
    catch_reload_signal();
    std::unique_ptr<BrokerSession> session = start_session(*config, plan.controller);
    if (!session)
        return exit_failure;
    // The values follow the order of PublishRun's members. The configuration and plan are moved
    // only now, since start_session still read both.
    PublishRun run{options, std::move(*config), std::move(plan), std::move(session), 0, 0, 0, {}};
    return run_polls(run);
}

} // namespace

Command add_publish(CLI::App& tool, const char* name)
{
    // Shared because the parser writes into these fields after this function has returned and the
    // command reads them later; the returned lambda keeps them alive.
    auto options = std::make_shared<PublishOptions>();
    CLI::App* publish = tool.add_subcommand(
        name, "Polls the modules in one or several slots at a steady rate and publishes each "
              "channel's value to an MQTT broker, keeping what the broker misses while away");
    // Not needed to --check the publish file.
    add_slots_argument(*publish, options->selection);
    // run_publish asks for the slots itself when --check is absent.
    publish->get_option("SLOT")->required(false);
    publish
        ->add_option("--config", options->config_file,
                     std::string("The publish file: broker, prefix, TLS and queue (") +
                         system_publish_file + " unless given)")
        ->option_text("FILE");
    // The same bounds as the file's interval_ms, so keep the two in step.
    publish
        ->add_option("--interval", options->interval_ms,
                     "Milliseconds from the start of one poll to the next (the file's "
                     "interval_ms, else 1000)")
        ->transform(decimal_in(1, 3600000))
        ->option_text("MS");
    publish
        ->add_option("--count", options->count,
                     "Polls to make; until SIGINT or SIGTERM without, which publish \"offline\", "
                     "send what is kept within flush_s and end with status 0")
        ->transform(decimal_in(1, 1000000000))
        ->option_text("N");
    publish->add_flag("--check", options->check,
                      "Checks the publish file, says FILE:LINE: KEY: WHAT of its first fault, and "
                      "publishes nothing");
    publish->add_flag("--strict", options->strict,
                      "Refuses simulated values: of the simulated backplane, which no backplane "
                      "file gives, or of a simulator slot");
    return {publish, [options] { return run_publish(*options); }};
}

} // namespace pacsdk::tool
