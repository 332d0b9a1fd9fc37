// pacsdk watch SLOT [CHANNEL...]: polls the module on the library's kept connection and writes
// one row per poll, flushed as it comes, until its count is reached or SIGINT or SIGTERM ends
// it; a summary of the run goes to standard error.
#include "command.h"
#include "decimal_number.h"
#include "exit_codes.h"
#include "implausible_floats.h"
#include "output_format_option.h"
#include "poll_rows.h"
#include "poll_schedule.h"
#include "poll_summary.h"
#include "slot_access.h"
#include "slot_argument.h"
#include "standard_output.h"
#include "stop_signals.h"
#include "utc_time.h"

#include "api/module_read.h"
#include "common/read_failure.h"

#include <cstdio>
#include <memory>

namespace pacsdk::tool
{

namespace
{

struct WatchOptions {
    int slot = 0;
    std::vector<int> channels;
    int interval_ms = 1000;
    std::optional<long> count;
    OutputFormat format = OutputFormat::csv;
};

PollRow poll(const SlotAccess& access, const std::vector<int>& channels,
             ImplausibleFloatWarning& warning)
{
    PollRow row{utc_text(std::chrono::system_clock::now()), {}, {}, false};
    std::vector<float> values(static_cast<std::size_t>(access.module->channels));
    if (!read_module(*access.backplane, *access.module, 0, access.module->channels,
                     values.data())) {
        row.failure = last_read_failure();
        return row;
    }
    for (const int channel : channels) {
        row.values.push_back(values[static_cast<std::size_t>(channel)]);
        warning.look_at(*access.module, channel, row.values.back());
    }
    return row;
}

int exit_code_of(const PollSummary& summary)
{
    return summary.any_failed() ? exit_failure : exit_success;
}

// The summary so far, ready for a second stop that does not wait for the poll under way.
void add_to_summary(PollSummary& summary, const PollRow& row)
{
    if (row.values.empty())
        summary.add_failure();
    else
        summary.add_values(row.values);
    if (row.overran)
        summary.add_overrun();
    hold_end_for_second_stop(summary.text(), exit_code_of(summary));
}

int run_polls(const SlotAccess& access, const WatchOptions& options,
              const std::vector<int>& channels)
{
    PollSummary summary(channels);
    hold_end_for_second_stop(summary.text(), exit_code_of(summary));
    ImplausibleFloatWarning warning;
    PollSchedule schedule(std::chrono::milliseconds(options.interval_ms));
    bool writing = write_flushed(poll_header(channels, options.format)) == Written::whole;
    for (long polls = 0; writing && !stop_asked() && (!options.count || polls < *options.count);
         ++polls) {
        if (polls > 0 && !schedule.wait())
            continue;
        PollRow row = poll(access, channels, warning);
        row.overran = schedule.next(PollSchedule::Clock::now());
        add_to_summary(summary, row);
        writing = write_flushed(poll_row_text(channels, row, options.format)) == Written::whole;
    }
    std::fputs(summary.text().c_str(), stderr);
    return exit_code_of(summary);
}

int run_watch(const WatchOptions& options)
{
    const tl::expected<SlotAccess, int> access = access_slot(options.slot);
    if (!access)
        return access.error();
    std::vector<int> channels = options.channels;
    for (const int channel : channels) {
        if (!is_on_module(*access, channel))
            return exit_usage;
    }
    for (int channel = 0; options.channels.empty() && channel < access->module->channels; ++channel)
        channels.push_back(channel);
    catch_stop_signals();
    return run_polls(*access, options, channels);
}

} // namespace

Command add_watch(CLI::App& tool, const char* name)
{
    auto options = std::make_shared<WatchOptions>();
    CLI::App* watch = tool.add_subcommand(
        name, "Polls the module in a slot at a steady rate and writes one row per poll: its "
              "UTC time, then the values");
    add_slot_argument(*watch, options->slot);
    watch->add_option("CHANNEL", options->channels, "The channels to show; every channel without")
        ->transform(channel_number());
    watch
        ->add_option("--interval", options->interval_ms,
                     "Milliseconds from the start of one poll to the next (1000 unless given)")
        ->transform(decimal_in(1, 3600000))
        ->option_text("MS");
    watch
        ->add_option("--count", options->count,
                     "Polls to make; until SIGINT or SIGTERM without, "
                     "a second of which ends at once")
        ->transform(decimal_in(1, 1000000000))
        ->option_text("N");
    add_format_option(*watch, options->format,
                      {{"csv", OutputFormat::csv}, {"json", OutputFormat::json}});
    return {watch, [options] { return run_watch(*options); }};
}

} // namespace pacsdk::tool
