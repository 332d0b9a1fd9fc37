// pacsdk check [FILE]: which backplane file is in force and why, then each slot as the library
// understood it, or every fault the library finds in the file.
#include "backplane/backplane_file.h"
#include "backplane/backplane_location.h"
#include "backplane/backplane_text.h"
#include "channel_labels.h"
#include "check_warnings.h"
#include "command.h"
#include "common/printable.h"
#include "exit_codes.h"
#include "key_lines.h"
#include "module_description.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace pacsdk::tool
{

namespace
{

void say(const std::string& line)
{
    std::printf("%s\n", line.c_str());
}

// The file to check and why it is that one; empty for the simulated backplane.
std::optional<std::string> file_in_force(const std::optional<std::string>& named)
{
    if (named) {
        say("file: " + printable(*named) + " (named on the command line)");
        return named;
    }
    const char* variable = std::getenv("PACSDK_CONFIG");
    std::optional<std::string> file = backplane_location(variable, system_backplane_file, false);
    if (!file)
        say(simulator_notice(variable, system_backplane_file));
    else if (variable != nullptr && *variable != '\0')
        say("file: " + printable(*file) + " (named by PACSDK_CONFIG)");
    else
        say("file: " + *file + " (the system file, since PACSDK_CONFIG names none)");
    return file;
}

// ", names \"inlet\" \"outlet\"", or nothing when the file names none.
std::string labels_text(const char* what, const std::vector<std::string>& labels)
{
    std::string text;
    for (const std::string& label : labels)
        text += " \"" + label + "\"";
    return text.empty() ? "" : std::string(", ") + what + text;
}

void describe_slots(const Backplane& backplane)
{
    say("controller: " + printable(controller_of(backplane)) +
        (backplane.controller.empty() ? " (the host's name, since the file names none)" : ""));
    for (int slot = 0; slot < slot_count; ++slot) {
        const ChannelLabels& labels = backplane.labels[static_cast<std::size_t>(slot)];
        say(slot_description(backplane, slot) +
            printable(labels_text("names", labels.names) + labels_text("units", labels.units)));
    }
}

// "FILE:LINE: warning: KEY: WHAT", in the file's order as the faults are. Each warning starts
// with the key it is about, as a fault's line does; a key the file does not write itself has no
// line.
std::vector<std::string> warning_lines(const std::string& file, std::string_view text,
                                       const Backplane& backplane)
{
    const KeyLines lines(text);
    std::vector<std::pair<uint32_t, std::string>> warnings;
    for (const std::string& warning : backplane_warnings(backplane))
        warnings.emplace_back(lines.line_of(warning.substr(0, warning.find(": "))), warning);
    std::stable_sort(warnings.begin(), warnings.end(),
                     [](const auto& one, const auto& other) { return one.first < other.first; });
    std::vector<std::string> said;
    said.reserve(warnings.size());
    for (const auto& [line, warning] : warnings)
        said.push_back(printable(file) + (line != 0 ? ":" + std::to_string(line) : "") +
                       ": warning: " + warning);
    return said;
}

int check_file(const std::string& file)
{
    std::string text;
    try {
        text = read_backplane_text(file);
    } catch (const ConfigFault& fault) {
        say(fault_text(file, fault));
        return exit_usage;
    }
    BackplaneReview review = review_backplane_text(text, file);
    if (!review.faults.empty()) {
        std::stable_sort(
            review.faults.begin(), review.faults.end(),
            [](const ConfigFault& one, const ConfigFault& other) { return one.line < other.line; });
        for (const ConfigFault& fault : review.faults)
            say(fault_text(file, fault));
        say("backplane configuration refused, every read fails");
        return exit_failure;
    }
    describe_slots(review.backplane);
    for (const std::string& line : warning_lines(file, text, review.backplane))
        say(line);
    say("backplane configuration accepted");
    return exit_success;
}

int run_check(const std::optional<std::string>& named)
{
    const std::optional<std::string> file = file_in_force(named);
    if (file)
        return check_file(*file);
    describe_slots(simulated_backplane());
    return exit_success;
}

} // namespace

Command add_check(CLI::App& tool, const char* name)
{
    auto file = std::make_shared<std::optional<std::string>>();
    CLI::App* check = tool.add_subcommand(
        name, "Says which backplane file is in force and why, then each slot as the library "
              "understood it, or every fault the library finds in the file");
    check->add_option("FILE", *file,
                      "The file to check; without it the one in force: PACSDK_CONFIG, else " +
                          std::string(system_backplane_file) + ", else none (the simulator)");
    return {check, [file] { return run_check(*file); }};
}

} // namespace pacsdk::tool
