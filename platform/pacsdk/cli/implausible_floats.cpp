/*
 * Passes float values to the transport's doubt hook until one is found doubtful, prints that doubt
 * on standard error, and stays silent from then on.
 */
#include "implausible_floats.h"
#include "common/printable.h"
#include "transport/transport_row.h"

#include <cstdio>

namespace pacsdk::tool
{

void ImplausibleFloatWarning::look_at(const Module& module, int channel, float value)
{
    if (m_said || module.transport->doubt == nullptr)
        return;
    const std::string doubt = module.transport->doubt(module, channel, value);
    // An empty text means no doubt, and leaves the one warning still to be given.
    if (doubt.empty())
        return;
    std::fprintf(stderr, "pacsdk: slot %d channel %d: %s\n", module.slot, channel,
                 printable(doubt).c_str());
    m_said = true;
}

} // namespace pacsdk::tool
