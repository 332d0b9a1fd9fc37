// The one place that decides which backend serves which slot.
#include "backplane.h"
#include "backplane_file.h"
#include "backplane_location.h"
#include "backplane_text.h"
#include "file_watch.h"
#include "printable.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <variant>

namespace pacsdk
{

namespace
{

// One backplane serves every port opened while the file stays as it was.
using Outcome = std::variant<std::shared_ptr<const Backplane>, ConfigFault>;

// "FILE:LINE: KEY: WHAT", each part printable.
std::string fault_text(const std::string& file, const ConfigFault& fault)
{
    const std::string where = fault.line > 0 ? file + ":" + std::to_string(fault.line) : file;
    const std::string key = fault.key.empty() ? "" : fault.key + ": ";
    return printable(where + ": " + key + fault.what);
}

// One line, so that a log shows the whole reason next to the program that printed it.
void report_refusal(const std::string& refusal)
{
    std::fprintf(stderr, "pacsdk: %s; backplane configuration refused, every read fails\n",
                 refusal.c_str());
}

// Checking the file is most of what an open costs, so the last file read is kept with its
// outcome; while its watch has seen nothing, or where it cannot be watched while its stamp
// stays as it was, the file is not read again.
struct LastRead {
    std::mutex mutex;
    FileWatch watch;
    std::string file;
    FileStamp stamp;
    bool settled = false;
    std::variant<std::string, ConfigFault> content;
    Outcome outcome;
};

LastRead& last_read()
{
    static LastRead last;
    return last;
}

std::variant<std::string, ConfigFault> content_of(const std::string& file)
{
    try {
        return read_backplane_text(file);
    } catch (const ConfigFault& fault) {
        return fault;
    }
}

Outcome outcome_of(const std::variant<std::string, ConfigFault>& content, const std::string& file)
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
void read_if_changed(LastRead& last, const std::string& file)
{
    last.watch.watch(file);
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

std::shared_ptr<const Backplane> checked_backplane(const std::string& file)
{
    LastRead& last = last_read();
    if (file != last.file || last.watch.may_have_changed(file))
        read_if_changed(last, file);
    const auto* fault = std::get_if<ConfigFault>(&last.outcome);
    if (fault == nullptr)
        return std::get<std::shared_ptr<const Backplane>>(last.outcome);
    auto refused = std::make_shared<Backplane>();
    refused->refusal = fault_text(file, *fault);
    return refused;
}

} // namespace

const Module* Backplane::module_in(int slot) const
{
    if (slot < 0 || slot >= slot_count || slots[slot].backend == nullptr)
        return nullptr;
    return &slots[slot];
}

std::shared_ptr<const Backplane> load_backplane()
{
    const std::optional<std::string> file =
        backplane_location(std::getenv("PACSDK_CONFIG"), system_backplane_file);
    if (!file) {
        static const auto simulated = std::make_shared<const Backplane>(simulated_backplane());
        return simulated;
    }
    const std::lock_guard lock(last_read().mutex);
    return checked_backplane(*file);
}

} // namespace pacsdk
