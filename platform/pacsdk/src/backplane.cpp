// The one place that decides which backend serves which slot.
#include "backplane.h"
#include "backplane_file.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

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
    try {
        return read_backplane_file(*file);
    } catch (const ConfigFault& fault) {
        report_refusal(*file, fault);
        return Backplane{};
    }
}

} // namespace pacsdk
