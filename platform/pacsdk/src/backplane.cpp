// The one place that decides which backend serves which slot.
#include "backplane.h"
#include "backplane_file.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <variant>

namespace pacsdk
{

namespace
{

constexpr const char* system_file = "/etc/pacsdk/backplane.toml";

std::optional<std::string> configured_file()
{
    const char* named = std::getenv("PACSDK_CONFIG");
    if (named != nullptr && *named != '\0')
        return named;
    std::error_code ignored;
    if (std::filesystem::exists(system_file, ignored))
        return system_file;
    return std::nullopt;
}

// One line, so that a log shows the whole reason next to the program that printed it.
void report_refusal(const std::string& file, const ConfigFault& fault)
{
    const std::string where = fault.line > 0 ? file + ":" + std::to_string(fault.line) : file;
    const std::string key = fault.key.empty() ? "" : fault.key + ": ";
    std::fprintf(stderr, "pacsdk: %s: %s%s; backplane configuration refused, every read fails\n",
                 where.c_str(), key.c_str(), fault.what.c_str());
}

// Checking the file is most of what an open costs, so the last file read is
// kept with its outcome and checked again only when its text has changed.
struct LastRead {
    std::mutex mutex;
    std::string file;
    std::string text;
    std::variant<Backplane, ConfigFault> outcome;
};

LastRead& last_read()
{
    static LastRead last;
    return last;
}

std::variant<Backplane, ConfigFault> outcome_of(const std::string& text, const std::string& file)
{
    try {
        return parse_backplane_text(text, file);
    } catch (const ConfigFault& fault) {
        return fault;
    }
}

const std::variant<Backplane, ConfigFault>& checked_outcome(const std::string& file)
{
    LastRead& last = last_read();
    std::string text = read_backplane_text(file);
    if (file != last.file || text != last.text) {
        last.outcome = outcome_of(text, file);
        last.file = file;
        last.text = std::move(text);
    }
    return last.outcome;
}

} // namespace

const Module* Backplane::module_in(int slot) const
{
    if (slot < 0 || slot >= slot_count || slots[slot].backend == nullptr)
        return nullptr;
    return &slots[slot];
}

Backplane load_backplane()
{
    const std::optional<std::string> file = configured_file();
    if (!file)
        return simulated_backplane();
    const std::lock_guard lock(last_read().mutex);
    try {
        const auto& outcome = checked_outcome(*file);
        if (const auto* fault = std::get_if<ConfigFault>(&outcome))
            throw *fault;
        return std::get<Backplane>(outcome);
    } catch (const ConfigFault& fault) {
        report_refusal(*file, fault);
        return Backplane{};
    }
}

} // namespace pacsdk
