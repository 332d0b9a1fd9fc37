// The one read of a module's channels that every command makes, the library's entry points
// and the command-line tool alike, so that both see the same backplane, use the same kept
// connections and write the same failure lines.
#pragma once

#include "backplane/backplane.h"
#include "transport/channel_source.h"

#include <memory>
#include <vector>

namespace pacsdk
{

// The backplane as the file now gives it; connections that the file no longer names are
// closed, so the library holds no more than it names.
std::shared_ptr<const Backplane> backplane_for_reads();

// Reads channels first to first + count - 1 in one exchange with the module into values, and
// what each was made of into sources when it is not null; a failure writes its line on
// standard error. The caller has checked the range.
bool read_module(const Backplane& backplane, const Module& module, int first, int count,
                 float* values, std::vector<ChannelSource>* sources = nullptr);

} // namespace pacsdk
