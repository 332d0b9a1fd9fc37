/*
 * Declares the command's options and turns parsed options back into words. Number ranges are
 * enforced while parsing; rules that join several options wait for trend_options_fault, which
 * needs the final values. What trend_arguments writes must parse to the same options, so an option
 * added here needs its words there too.
 */
#include "trend_options.h"
#include "decimal_number.h"
#include "slot_argument.h"

namespace pacsdk::tool
{

namespace
{

void add_poll_options(CLI::App& command, TrendOptions& options)
{
    command
        .add_option("--interval", options.interval_ms,
                    "Milliseconds from the start of one poll to the next (1000 unless given)")
        ->transform(decimal_in(1, 3600000))
        ->option_text("MS");
    command
        .add_option("--span", options.span_s,
                    "Seconds of time the chart shows, up to the newest poll (600 unless given)")
        ->transform(decimal_in(10, 86400))
        ->option_text("S");
}

void add_report_options(CLI::App& command, TrendOptions& options)
{
    // No default: the absence of a count is what makes the trend interactive.
    command
        .add_option("--count", options.count,
                    "Polls to make, then write the files asked and end, with no window shown")
        ->transform(decimal_in(1, max_kept_polls))
        ->option_text("N");
    command.add_option("--png", options.png_path, "With --count: the chart as a PNG picture")
        ->option_text("FILE");
    command
        .add_option("--csv", options.csv_path,
                    "With --count: the polls in view as CSV, in the columns of pacsdk watch")
        ->option_text("FILE");
}

// Each slot in the spelling with a colon, which reads alike for one slot or several.
std::vector<std::string> selection_words(const SlotSelection& selection)
{
    if (selection.every_slot)
        return {"all"};
    std::vector<std::string> words;
    for (const SlotChoice& choice : selection.slots) {
        std::string channels;
        for (const int channel : choice.channels)
            channels += (channels.empty() ? "" : ",") + std::to_string(channel);
        // A slot with no channels listed is written with all: slot 3 with channels 1 and 2 gives
        // 3:1,2, and with none 3:all.
        words.push_back(std::to_string(choice.slot) + ":" + (channels.empty() ? "all" : channels));
    }
    return words;
}

} // namespace

void add_trend_options(CLI::App& command, TrendOptions& options)
{
    add_slots_argument(command, options.selection);
    add_poll_options(command, options);
    add_report_options(command, options);
}

std::string trend_options_fault(const TrendOptions& options)
{
    const bool writes_files = !options.png_path.empty() || !options.csv_path.empty();
    if (writes_files && !options.count)
        return "--png and --csv need --count";
    if (options.count && !writes_files)
        return "--count needs --png or --csv, where the polls go";
    // The ranges alone would let 86400 s at 1 ms through, 86400000 polls. The division rounds down
    // and the limit itself passes: 3600 s at 10 ms is 360000 polls and stays, at 9 ms it is 400000
    // and is refused.
    if (static_cast<long>(options.span_s) * 1000 / options.interval_ms > max_kept_polls)
        return "--span " + std::to_string(options.span_s) + " at --interval " +
               std::to_string(options.interval_ms) + " is more than " +
               std::to_string(max_kept_polls) + " polls to keep";
    return "";
}

std::vector<std::string> trend_arguments(const TrendOptions& options)
{
    std::vector<std::string> words = selection_words(options.selection);
    // Written even at their defaults, so the words do not lean on the defaults of the program that
    // reads them.
    words.insert(words.end(), {"--interval", std::to_string(options.interval_ms), "--span",
                               std::to_string(options.span_s)});
    if (options.count)
        words.insert(words.end(), {"--count", std::to_string(*options.count)});
    // Joined to their option, so that a file named like an option stays a file.
    if (!options.png_path.empty())
        words.push_back("--png=" + options.png_path);
    if (!options.csv_path.empty())
        words.push_back("--csv=" + options.csv_path);
    return words;
}

} // namespace pacsdk::tool
