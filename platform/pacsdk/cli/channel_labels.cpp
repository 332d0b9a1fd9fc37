/*
 * Gives the controller, name and unit that label a channel's value, taking the backplane's own
 * labels where it has them and a default where it does not.
 */
#include "channel_labels.h"
#include "transport/transport_row.h"

#include <climits>
#include <unistd.h>

namespace pacsdk::tool
{

namespace
{

std::string host_name()
{
    // The array is one byte longer than the size handed to gethostname, so the name stays
    // terminated even when it is cut to fit.
    char name[HOST_NAME_MAX + 1] = {};
    if (gethostname(name, sizeof name - 1) != 0)
        return "localhost";
    return name;
}

const std::string* label_in(const std::vector<std::string>& labels, int channel)
{
    // With two labels, channel 2 gives null, so the caller writes its default.
    if (channel < 0 || static_cast<std::size_t>(channel) >= labels.size())
        return nullptr;
    return &labels[static_cast<std::size_t>(channel)];
}

} // namespace

std::string controller_of(const Backplane& backplane)
{
    // Asked once: the host's name does not change under a running command.
    static const std::string host = host_name();
    return backplane.controller.empty() ? host : backplane.controller;
}

std::string channel_name(const Backplane& backplane, int slot, int channel)
{
    // The slot goes through at(), which throws std::out_of_range for one outside the table, while
    // a missing channel label only leads to the number.
    const std::string* name =
        label_in(backplane.labels.at(static_cast<std::size_t>(slot)).names, channel);
    return name != nullptr ? *name : std::to_string(channel);
}

std::string channel_unit(const Backplane& backplane, int slot, int channel)
{
    const std::string* unit =
        label_in(backplane.labels.at(static_cast<std::size_t>(slot)).units, channel);
    return unit != nullptr ? *unit : "";
}

bool is_simulated(const Module& module)
{
    return module.transport->simulated;
}

} // namespace pacsdk::tool
