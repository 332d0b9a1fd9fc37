/*
 * Writes the checked files as one JSON object on one line, built from the inside out: labels and
 * points into lists, slots and files into objects, then the whole call around them. It decides
 * nothing itself, since the verdicts, the points and the exit code arrive finished. Missing facts
 * are written as null, or as an empty list where there are no slots, so each file's object has the
 * same members.
 */
#include "check_json.h"
#include "channel_labels.h"
#include "module_description.h"

#include "common/number_text.h"
#include "transport/transport_row.h"

#include <array>

namespace pacsdk::tool
{

namespace
{

// Indexed by FileSource's numeric value, so the order here must follow the enum; an enumerator
// added without its name would make at() throw.
const std::array<const char*, 4> source_names = {"command line", "PACSDK_CONFIG", "system file",
                                                 "none"};
// Follows the order of Verdict in the same way.
const std::array<const char*, 4> verdict_names = {"accepted", "refused", "unreadable", "simulated"};

std::string json_list(const std::vector<std::string>& items)
{
    std::string text = "[";
    // A length of 1 means only the opening bracket is there, so the first item gets no comma.
    for (const std::string& item : items)
        text += (text.size() == 1 ? "" : ",") + json_string(item);
    return text + "]";
}

std::string or_null(const std::string& text)
{
    return text.empty() ? "null" : json_string(text);
}

// The slot's description as check's line gives it, without "slot N: ".
std::string description_of(const Backplane& backplane, int slot)
{
    const std::string line = slot_description(backplane, slot);
    // Cuts at the first ": " only, so "slot 2: A: B" becomes "A: B" and later colons stay in the
    // description. The line must contain that separator for the cut to hold.
    return line.substr(line.find(": ") + 2);
}

std::string slot_json(const Backplane& backplane, int slot)
{
    const Module* module = backplane.module_in(slot);
    const std::string start = "{\"slot\":" + std::to_string(slot);
    // An empty slot ends here, before the module is dereferenced below.
    if (module == nullptr)
        return start + ",\"module\":null}";
    std::vector<std::string> names;
    std::vector<std::string> units;
    // Runs over the module's channels and not the file's labels, so both lists have "channels"
    // entries: a module of 4 with one name "inlet" gives "inlet", "1", "2", "3".
    for (int channel = 0; channel < module->channels; ++channel) {
        names.push_back(channel_name(backplane, slot, channel));
        units.push_back(channel_unit(backplane, slot, channel));
    }
    return start + ",\"transport\":" + json_string(std::string(module->transport->name)) +
           ",\"description\":" + json_string(description_of(backplane, slot)) +
           ",\"channels\":" + std::to_string(module->channels) + ",\"names\":" + json_list(names) +
           ",\"units\":" + json_list(units) +
           ",\"simulated\":" + (is_simulated(*module) ? "true" : "false") + "}";
}

std::string slots_json(const CheckedFile& checked)
{
    std::string text = "[";
    // Without a backplane the condition fails at once and the list is "[]"; with one, every slot
    // is written, the empty ones too.
    for (int slot = 0; checked.backplane && slot < slot_count; ++slot)
        text += (slot == 0 ? "" : ",") + slot_json(*checked.backplane, slot);
    return text + "]";
}

std::string points_json(const std::vector<CheckedPoint>& points)
{
    std::string text = "[";
    for (const CheckedPoint& point : points)
        text += (text.size() == 1 ? "" : ",") + std::string("{\"file\":") +
                json_string(point.file) +
                ",\"line\":" + (point.line == 0 ? "null" : std::to_string(point.line)) +
                ",\"key\":" + or_null(point.key) + ",\"what\":" + json_string(point.what) + "}";
    return text + "]";
}

std::string file_json(const CheckedFile& checked)
{
    return std::string("{\"file\":") + (checked.file ? json_string(*checked.file) : "null") +
           ",\"why\":\"" + source_names.at(static_cast<std::size_t>(checked.source)) +
           "\",\"verdict\":\"" + verdict_names.at(static_cast<std::size_t>(checked.verdict)) +
           "\",\"controller\":" +
           (checked.backplane ? json_string(controller_of(*checked.backplane)) : "null") +
           ",\"slots\":" + slots_json(checked) + ",\"faults\":" + points_json(checked.faults) +
           ",\"warnings\":" + points_json(checked.warnings) + "}";
}

} // namespace

std::string check_json(const std::vector<CheckedFile>& files, bool strict, int exit_code)
{
    // The exit code is the one for the whole call, passed in by the caller, so it is not tied to a
    // particular file's verdict.
    std::string text = std::string("{\"strict\":") + (strict ? "true" : "false") +
                       ",\"exit_code\":" + std::to_string(exit_code) + ",\"files\":[";
    for (const CheckedFile& checked : files)
        text += (&checked == &files.front() ? "" : ",") + file_json(checked);
    return text + "]}\n";
}

} // namespace pacsdk::tool
