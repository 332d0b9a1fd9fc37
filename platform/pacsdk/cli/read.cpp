// pacsdk read SLOT [CHANNEL]: one channel, or every channel of the module, through the same
// read as the dialog's two commands; a failed read is data in CSV and JSON too.
#include "channel_rows.h"
#include "command.h"
#include "command_line_slot.h"
#include "decimal_number.h"
#include "exit_codes.h"
#include "implausible_floats.h"
#include "output_format_option.h"
#include "slot_access.h"
#include "slot_argument.h"

#include "api/module_read.h"
#include "common/read_failure.h"

#include <cstdio>
#include <memory>
#include <optional>

namespace pacsdk::tool
{

namespace
{

// What the parser fills in. An empty channel means the whole module, and source goes to
// access_slot with the slot number.
struct ReadOptions {
    int slot = 0;
    SlotSource source;
    std::optional<int> channel;
    bool raw = false;
    OutputFormat format = OutputFormat::text;
};

// Reads one channel or the whole module with a single read_module call and prints the result in
// the chosen format. The exit status tells a failed read from a channel that is not on the module.
int run_read(const ReadOptions& options)
{
    const tl::expected<SlotAccess, int> access = access_slot(options.slot, options.source);
    if (!access)
        return access.error();
    if (options.channel && !is_on_module(*access, *options.channel))
        return exit_usage;
    // Channel 5 gives first 5 and count 1; no channel on a module of 8 gives first 0 and count 8.
    const int first = options.channel.value_or(0);
    const int count = options.channel ? 1 : access->module->channels;
    std::vector<float> values(static_cast<std::size_t>(count));
    std::vector<ChannelSource> sources;
    const ReadModule read{*access->backplane, *access->module};
    std::vector<ChannelReading> readings;
    // Fills values from its start, so index 0 is channel first. The sources are asked for only
    // with --raw.
    if (!read_module(*access->backplane, *access->module, first, count, values.data(),
                     options.raw ? &sources : nullptr)) {
        // A failed read still gives a reading for each channel asked for, without a value, so that
        // the output names them all.
        for (int channel = first; channel < first + count; ++channel)
            readings.push_back({channel, std::nullopt, nullptr});
        // Goes to standard output, where a program that takes the CSV or JSON looks for its data;
        // the exit status carries the failure as well.
        std::fputs(failure_text(read, readings, last_read_failure(), options.format).c_str(),
                   stdout);
        return exit_failure;
    }
    ImplausibleFloatWarning warning;
    for (std::size_t index = 0; index < values.size(); ++index) {
        // With --raw the reading points into sources, which must therefore stay unchanged until
        // the text is made.
        readings.push_back({first + static_cast<int>(index), values[index],
                            options.raw ? &sources[index] : nullptr});
        warning.look_at(*access->module, readings.back().channel, values[index]);
    }
    std::fputs(readings_text(read, readings, options.format).c_str(), stdout);
    return exit_success;
}

} // namespace

// The options are shared with the returned lambda, because parsing fills them and the command runs
// only after this function has returned.
Command add_read(CLI::App& tool, const char* name)
{
    auto options = std::make_shared<ReadOptions>();
    CLI::App* read = tool.add_subcommand(
        name, "Reads one channel, or every channel, of the module in a slot, as the dialog's "
              "Read AI and Read AI All do");
    add_slot_argument(*read, options->slot);
    read->add_option("CHANNEL", options->channel, "One channel; every channel without it")
        ->transform(channel_number());
    read->add_flag("--raw", options->raw,
                   "Shows what each value was made of: each register's 0-based address and hex "
                   "for Modbus; the kernel's raw, offset and scale, then the slot's scale and "
                   "offset, for IIO");
    add_slot_source_options(*read, options->source);
    add_format_option(
        *read, options->format,
        {{"text", OutputFormat::text}, {"csv", OutputFormat::csv}, {"json", OutputFormat::json}});
    return {read, [options] { return run_read(*options); }};
}

} // namespace pacsdk::tool
