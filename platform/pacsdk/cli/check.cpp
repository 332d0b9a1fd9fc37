// pacsdk check [FILE...]: which backplane file is in force and why, then each slot as the
// library understood it, or every fault the library finds in the file; as text for a person or
// one JSON object for a program, and with --strict a warning fails the check.
#include "channel_labels.h"
#include "check_json.h"
#include "check_report.h"
#include "command.h"
#include "exit_codes.h"
#include "module_description.h"
#include "output_format_option.h"

#include "backplane/backplane_file.h"
#include "backplane/backplane_location.h"
#include "common/printable.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace pacsdk::tool
{

namespace
{

struct CheckOptions {
    std::vector<std::string> files;
    OutputFormat format = OutputFormat::text;
    bool strict = false;
};

void say(const std::string& line)
{
    std::printf("%s\n", line.c_str());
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

// "FILE:LINE: warning: KEY: WHAT", the line left out for a key the file does not write itself.
std::string warning_line(const CheckedPoint& warning)
{
    return printable(warning.file) + (warning.line != 0 ? ":" + std::to_string(warning.line) : "") +
           ": warning: " + (warning.key.empty() ? "" : warning.key + ": ") + warning.what;
}

// The verdict's last line; with --strict, what fails an accepted file.
std::string verdict_line(const CheckedFile& checked, bool strict)
{
    if (checked.verdict == Verdict::refused)
        return "backplane configuration refused, every read fails";
    if (strict && checked.verdict == Verdict::simulated)
        return "no backplane file is in force, which --strict refuses";
    if (strict && !checked.warnings.empty())
        return "backplane configuration accepted, but --strict refuses its warnings";
    return checked.verdict == Verdict::accepted ? "backplane configuration accepted" : "";
}

void write_text(const CheckedFile& checked, bool strict)
{
    say(checked.source_line);
    for (const CheckedPoint& fault : checked.faults)
        say(fault_text(fault.file, ConfigFault{fault.line, fault.key, fault.what}));
    if (checked.backplane)
        describe_slots(*checked.backplane);
    for (const CheckedPoint& warning : checked.warnings)
        say(warning_line(warning));
    if (const std::string line = verdict_line(checked, strict); !line.empty())
        say(line);
}

// The worst of the files' exit codes: unreadable, then refused, then accepted.
int run_check(const CheckOptions& options)
{
    std::vector<CheckedFile> files;
    for (const std::string& file : options.files)
        files.push_back(check_named_file(file));
    if (files.empty())
        files.push_back(check_file_in_force());
    int exit_code = exit_success;
    for (const CheckedFile& checked : files)
        exit_code = std::max(exit_code, exit_code_of(checked, options.strict));
    if (options.format == OutputFormat::json) {
        std::fputs(check_json(files, options.strict, exit_code).c_str(), stdout);
        return exit_code;
    }
    for (const CheckedFile& checked : files)
        write_text(checked, options.strict);
    return exit_code;
}

} // namespace

Command add_check(CLI::App& tool, const char* name)
{
    auto options = std::make_shared<CheckOptions>();
    CLI::App* check = tool.add_subcommand(
        name, "Says which backplane file is in force and why, then each slot as the library "
              "understood it, or every fault the library finds in the file");
    check->add_option("FILE", options->files,
                      "The files to check, each in turn; without any the one in force: "
                      "PACSDK_CONFIG, else " +
                          std::string(system_backplane_file) + ", else none (the simulator)");
    add_format_option(*check, options->format,
                      {{"text", OutputFormat::text}, {"json", OutputFormat::json}});
    check->add_flag("--strict", options->strict,
                    "Fails, with exit status 1, a file with warnings and the simulated backplane");
    return {check, [options] { return run_check(*options); }};
}

} // namespace pacsdk::tool
