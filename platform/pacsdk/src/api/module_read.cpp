/*
 * Fetches the backplane for reads and sends each read to the module's own transport, together with
 * the connections kept for it.
 */
#include "api/module_read.h"
#include "api/library.h"
#include "common/read_failure.h"

namespace pacsdk
{

std::shared_ptr<const Backplane> backplane_for_reads()
{
    Library& state = library();
    std::shared_ptr<const Backplane> backplane = state.backplane.load();
    state.keep_only(*backplane);
    return backplane;
}

bool read_module(const Backplane& backplane, const Module& module, int first, int count,
                 float* values, std::vector<ChannelSource>* sources)
{
    // Only some transports depend on a library; if theirs did not load, the read ends here with
    // its reason reported.
    if (module.transport->library != nullptr) {
        if (const Result<>& loaded = module.transport->library().loaded(); !loaded) {
            report_read_failure(module.slot, module.transport->where(backplane, module),
                                loaded.error().text);
            return false;
        }
    }
    // Old entries are cleared and the size is set to count before the transport runs.
    if (sources != nullptr)
        sources->assign(static_cast<std::size_t>(count), ChannelSource{});
    KeptConnections* kept = library().kept_by(*module.transport);
    return module.transport->read(kept, backplane, module, first, count, values, sources);
}

} // namespace pacsdk
