// The backplane in force: the file's, read again only when it may have changed, or the
// simulated one.
#include "backplane/backplane_file.h"
#include "backplane/backplane_in_force.h"
#include "backplane/backplane_location.h"
#include "backplane/backplane_text.h"
#include "common/printable.h"

#include <cstdio>
#include <cstdlib>

namespace pacsdk
{

namespace
{

// One line, so that a log shows the whole reason next to the program that printed it.
void report_refusal(const std::string& refusal)
{
    std::fprintf(stderr, "pacsdk: %s; backplane configuration refused, every read fails\n",
                 refusal.c_str());
}

std::variant<std::string, ConfigFault> content_of(const std::string& file)
{
    try {
        return read_backplane_text(file);
    } catch (const ConfigFault& fault) {
        return fault;
    }
}

BackplaneInForce::Outcome outcome_of(const std::variant<std::string, ConfigFault>& content,
                                     const std::string& file)
{
    if (const auto* fault = std::get_if<ConfigFault>(&content))
        return *fault;
    try {
        return std::make_shared<const Backplane>(
            parse_backplane_text(std::get<std::string>(content), file));
    } catch (const ConfigFault& fault) {
        return fault;
    }
}

bool same_content(const std::variant<std::string, ConfigFault>& a,
                  const std::variant<std::string, ConfigFault>& b)
{
    if (a.index() != b.index())
        return false;
    if (const auto* text = std::get_if<std::string>(&a))
        return *text == std::get<std::string>(b);
    return std::get<ConfigFault>(a).what == std::get<ConfigFault>(b).what;
}

// A file is read again only when its stamp changed or was too fresh to trust; its outcome is
// worked out, and a refusal reported, only when what was read differs from the last time.
} // namespace

void BackplaneInForce::read_if_changed(const std::string& file)
{
    LastRead& last = m_last;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const FileStamp stamp = stamp_of(file);
    if (file == last.file && stamp == last.stamp && last.settled)
        return;
    std::variant<std::string, ConfigFault> content = content_of(file);
    if (file != last.file || !same_content(content, last.content)) {
        last.outcome = outcome_of(content, file);
        if (const auto* fault = std::get_if<ConfigFault>(&last.outcome))
            report_refusal(fault_text(file, *fault));
    }
    last.file = file;
    last.content = std::move(content);
    last.stamp = stamp;
    last.settled = is_settled(stamp, now);
}

std::shared_ptr<const Backplane> BackplaneInForce::checked(const std::string& file)
{
    const LastRead& last = m_last;
    read_if_changed(file);
    const auto* fault = std::get_if<ConfigFault>(&last.outcome);
    if (fault == nullptr)
        return std::get<std::shared_ptr<const Backplane>>(last.outcome);
    auto refused = std::make_shared<Backplane>();
    refused->refusal = fault_text(file, *fault);
    return refused;
}

const Module* Backplane::module_in(int slot) const
{
    if (slot < 0 || slot >= slot_count || slots[slot].transport == nullptr)
        return nullptr;
    return &slots[slot];
}

BackplaneInForce::BackplaneInForce()
    : m_simulated(std::make_shared<const Backplane>(simulated_backplane()))
{
}

std::shared_ptr<const Backplane> BackplaneInForce::load()
{
    const char* named = std::getenv("PACSDK_CONFIG");
    const std::optional<std::string> file =
        backplane_location(named, system_backplane_file, m_system_file_in_force);
    if (!file) {
        // A misspelt variable or a file in the wrong place would otherwise give simulated
        // values without a word.
        std::call_once(m_simulator_said, [named] {
            std::fprintf(stderr, "pacsdk: %s\n",
                         printable(simulator_notice(named, system_backplane_file)).c_str());
        });
        return m_simulated;
    }
    if (*file == system_backplane_file)
        m_system_file_in_force = true;
    const std::lock_guard lock(m_mutex);
    return checked(*file);
}

} // namespace pacsdk
