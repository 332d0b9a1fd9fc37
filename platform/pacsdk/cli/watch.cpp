// pacsdk watch SLOTS: polls the modules of one or several slots on the library's kept links
// and writes one row per poll, flushed as it comes, until its count is reached or SIGINT or
// SIGTERM ends it; a summary of the run goes to standard error. The backplane file in force is
// followed from poll to poll, and SIGHUP opens an output file named by --output again.
#include "command.h"
#include "command_line_slot.h"
#include "decimal_number.h"
#include "exit_codes.h"
#include "implausible_floats.h"
#include "output_format_option.h"
#include "plan_poll.h"
#include "poll_output.h"
#include "poll_prometheus.h"
#include "poll_rows.h"
#include "poll_schedule.h"
#include "poll_summary.h"
#include "slot_argument.h"
#include "stop_signals.h"
#include "watch_plan.h"

#include "api/module_read.h"
#include "common/read_failure.h"

#include <array>
#include <cstdio>
#include <memory>

namespace pacsdk::tool
{

namespace
{

struct WatchOptions {
    SlotSelection selection;
    SlotSource source;
    int interval_ms = 1000;
    std::optional<long> count;
    OutputFormat format = OutputFormat::csv;
    std::optional<std::string> output;
    bool strict = false;
};

using SlotSuccesses = std::array<std::optional<std::chrono::system_clock::time_point>, slot_count>;

// When each slot of the plan last read, kept by the slot's number so that an edit keeps them.
LastSuccesses last_successes_of(const PollRow& row, const WatchPlan& plan, SlotSuccesses& slots)
{
    LastSuccesses last_successes;
    for (std::size_t index = 0; index < row.slots.size(); ++index) {
        auto& last_success = slots[static_cast<std::size_t>(plan.slots[index].slot)];
        if (row.slots[index].failure.empty())
            last_success = row.time;
        last_successes.push_back(last_success);
    }
    return last_successes;
}

// "channel 0" for one slot, "slot 3 channel 0" among several; with the channel's name.
std::string summary_label(const WatchPlan& plan, const WatchedSlot& slot,
                          const WatchedChannel& channel)
{
    std::string label = plan.slots.size() == 1 ? "" : "slot " + std::to_string(slot.slot) + " ";
    label += "channel " + std::to_string(channel.channel);
    return channel.name == std::to_string(channel.channel) ? label : label + " " + channel.name;
}

void add_channels(PollSummary& summary, const WatchPlan& plan)
{
    for (const WatchedSlot& slot : plan.slots) {
        for (const WatchedChannel& channel : slot.channels)
            summary.add_channel(summary_label(plan, slot, channel));
    }
}

// The summary so far is held ready for a second stop, which does not wait for a poll under way.
void add_to_summary(PollSummary& summary, const WatchPlan& plan, const PollRow& row)
{
    bool failed = false;
    for (std::size_t index = 0; index < plan.slots.size(); ++index) {
        const WatchedSlot& slot = plan.slots[index];
        const SlotReading& reading = row.slots[index];
        failed = failed || !reading.failure.empty();
        for (std::size_t column = 0; column < slot.channels.size(); ++column)
            summary.add_value(summary_label(plan, slot, slot.channels[column]),
                              reading.values.empty() ? std::nullopt
                                                     : std::optional(reading.values[column]));
    }
    summary.add_poll(failed);
    if (row.overran)
        summary.add_overrun();
    hold_end_for_second_stop(summary.text(), exit_success);
}

void look_at_floats(ImplausibleFloatWarning& warning, const WatchPlan& plan, const PollRow& row)
{
    for (std::size_t index = 0; index < plan.slots.size(); ++index) {
        const std::vector<float>& values = row.slots[index].values;
        for (std::size_t column = 0; column < values.size(); ++column)
            warning.look_at(*plan.modules[index], plan.slots[index].channels[column].channel,
                            values[column]);
    }
}

struct PollRun {
    WatchPlan plan;
    PollOutput output;
    PollSummary summary;
    ImplausibleFloatWarning warning;
    SlotSuccesses last_successes{};
    bool header_due = false;
    // The backplane as the library last gave it, before the command's timeout.
    std::shared_ptr<const Backplane> in_force;
};

// The plan again once the library has read the file again, each slot it changes said once;
// true when the columns changed, so that CSV starts a new header. A slot of the command line
// has no file to follow.
bool follow_file(PollRun& run, const WatchOptions& options)
{
    if (!options.source.keys.empty())
        return false;
    WatchPlan& plan = run.plan;
    std::shared_ptr<const Backplane> backplane = backplane_for_reads();
    if (backplane == run.in_force)
        return false;
    run.in_force = backplane;
    WatchPlan next = plan_watch(
        options.selection, timed_backplane(std::move(backplane), options.source), options.strict);
    for (const std::string& line : changed_slots(plan, next))
        std::fprintf(stderr, "pacsdk: the backplane file changed; from this poll on, %s\n",
                     line.c_str());
    const bool new_columns = next.slots != plan.slots;
    plan = std::move(next);
    return new_columns;
}

// A SIGHUP opens the output file again; a file that starts empty gets the header at its top.
bool take_reload(PollOutput& output, bool& header_due)
{
    if (!reload_asked())
        return true;
    if (!output.reopen())
        return false;
    header_due = header_due || output.starts_empty();
    return true;
}

// Sleeps until the next poll is due, SIGHUPs taken on the way and one that came during the poll
// before; false to end the polls, with written saying whether the output failed.
bool wait_for_poll(const PollSchedule& schedule, PollOutput& output, bool& header_due,
                   Written& written)
{
    do {
        if (stop_asked())
            return false;
        if (!take_reload(output, header_due)) {
            written = Written::failed;
            return false;
        }
    } while (!schedule.wait());
    return !stop_asked();
}

Written poll_once(PollRun& run, const WatchOptions& options, PollSchedule& schedule)
{
    if (follow_file(run, options)) {
        run.header_due = true;
        add_channels(run.summary, run.plan);
    }
    PollRow row = poll_plan(run.plan);
    const LastSuccesses last_successes = last_successes_of(row, run.plan, run.last_successes);
    row.overran = schedule.next(PollSchedule::Clock::now());
    look_at_floats(run.warning, run.plan, row);
    add_to_summary(run.summary, run.plan, row);
    const std::string header = run.header_due ? poll_header(run.plan, options.format) : "";
    run.header_due = false;
    if (options.format == OutputFormat::prometheus)
        return run.output.write(prometheus_text(run.plan, row, last_successes));
    return run.output.write(header + poll_row_text(run.plan, row, options.format));
}

// A requested stop ends well, whatever the polls met; a run of a count fails when a poll did.
int run_polls(PollRun& run, const WatchOptions& options)
{
    add_channels(run.summary, run.plan);
    hold_end_for_second_stop(run.summary.text(), exit_success);
    PollSchedule schedule(std::chrono::milliseconds(options.interval_ms));
    Written written = run.output.write(poll_header(run.plan, options.format));
    bool going = written == Written::whole && !stop_asked();
    for (long polls = 0; going && (!options.count || polls < *options.count); ++polls) {
        if (polls > 0 && !wait_for_poll(schedule, run.output, run.header_due, written))
            break;
        written = poll_once(run, options, schedule);
        going = written == Written::whole && !stop_asked();
    }
    std::fputs(run.summary.text().c_str(), stderr);
    if (written == Written::failed)
        return exit_failure;
    return !stop_asked() && run.summary.any_failed() ? exit_failure : exit_success;
}

std::optional<PollOutput> output_of(const WatchOptions& options)
{
    if (!options.output)
        return PollOutput::open(PollOutput::Kind::standard_output);
    return PollOutput::open(options.format == OutputFormat::prometheus
                                ? PollOutput::Kind::replaced_file
                                : PollOutput::Kind::appended_file,
                            *options.output);
}

int run_watch(const WatchOptions& options)
{
    if (!options.source.keys.empty() &&
        (options.selection.every_slot || options.selection.slots.size() != 1)) {
        std::fputs("pacsdk: --key gives the keys of one slot; name that slot alone\n", stderr);
        return exit_usage;
    }
    const int first_slot =
        options.selection.slots.empty() ? 0 : options.selection.slots.front().slot;
    const tl::expected<std::shared_ptr<const Backplane>, int> given =
        given_backplane(first_slot, options.source);
    if (!given)
        return given.error();
    WatchPlan plan =
        plan_watch(options.selection, timed_backplane(*given, options.source), options.strict);
    if (const int fault = plan_start_fault(plan); fault != exit_success)
        return fault;
    std::optional<PollOutput> output = output_of(options);
    if (!output)
        return exit_failure;
    catch_stop_signals();
    catch_reload_signal();
    PollRun run{std::move(plan), std::move(*output), {}, {}, {}, false, *given};
    return run_polls(run, options);
}

} // namespace

Command add_watch(CLI::App& tool, const char* name)
{
    auto options = std::make_shared<WatchOptions>();
    CLI::App* watch = tool.add_subcommand(
        name, "Polls the modules in one or several slots at a steady rate and writes one row per "
              "poll: its UTC time and the controller, then each slot's values");
    add_slots_argument(*watch, options->selection);
    watch
        ->add_option("--interval", options->interval_ms,
                     "Milliseconds from the start of one poll to the next (1000 unless given)")
        ->transform(decimal_in(1, 3600000))
        ->option_text("MS");
    watch
        ->add_option("--count", options->count,
                     "Polls to make; until SIGINT or SIGTERM without, which end it with status 0 "
                     "and a second of which ends it at once")
        ->transform(decimal_in(1, 1000000000))
        ->option_text("N");
    add_slot_source_options(*watch, options->source);
    add_format_option(*watch, options->format,
                      {{"csv", OutputFormat::csv},
                       {"json", OutputFormat::json},
                       {"prometheus", OutputFormat::prometheus}});
    watch
        ->add_option("--output", options->output,
                     "Appends the rows to the file, which SIGHUP opens again by its name, as a "
                     "rotation of it asks; the prometheus format replaces it whole at each poll")
        ->option_text("FILE");
    watch->add_flag("--strict", options->strict,
                    "Refuses simulated values: of the simulated backplane, which no backplane file "
                    "gives, or of a simulator slot");
    return {watch, [options] { return run_watch(*options); }};
}

} // namespace pacsdk::tool
