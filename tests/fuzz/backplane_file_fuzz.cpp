// Any file as the backplane file: it is refused with a fault, or every module it gives passes
// its transport's check (module_checks.h). Nothing else may come out, an exception least of all.
#include "backplane/backplane_file.h"
#include "module_checks.h"
#include "transport/transport_row.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace
{

void require(bool condition)
{
    if (!condition)
        std::abort();
}

// The file lives in memory, so that a run writes nothing to the disk.
const std::string& fileWith(const uint8_t* data, size_t size)
{
    static const int file = memfd_create("backplane.toml", 0);
    static const std::string path = "/proc/self/fd/" + std::to_string(file);
    require(file >= 0 && ftruncate(file, 0) == 0);
    require(pwrite(file, data, size, 0) == static_cast<ssize_t>(size));
    return path;
}

void checkBackplane(const pacsdk::Backplane& backplane)
{
    for (int slot = 0; slot < pacsdk::slot_count; ++slot) {
        const pacsdk::Module* module = backplane.module_in(slot);
        if (module == nullptr)
            continue;
        require(module->slot == slot);
        require(module->channels >= 1 && module->channels <= module->transport->max_channels &&
                module->transport->max_channels <= pacsdk::max_channels);
        const ModuleCheck check = module_check(module->transport->name);
        require(check != nullptr && check(*module, backplane));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& file = fileWith(data, size);
    try {
        checkBackplane(pacsdk::read_backplane_file(file));
    } catch (const pacsdk::ConfigFault& fault) {
        // The user is told the line of every fault, and what is wrong there.
        require(fault.line > 0 && !fault.what.empty());
    }
    return 0;
}
