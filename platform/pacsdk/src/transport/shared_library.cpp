#include "transport/shared_library.h"

#include <dlfcn.h>

namespace pacsdk
{

const Result<>& SharedLibrary::loaded()
{
    std::call_once(m_once, [this] { m_loaded = load(); });
    return m_loaded;
}

// Kept loaded until the process ends: kept connections are closed through it at exit.
Result<> SharedLibrary::load()
{
    void* handle = dlopen(m_soname, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        return failed(FailureKind::not_found, std::string("cannot load ") + dlerror());
    std::string missing;
    if (!m_resolve(handle, missing)) {
        dlclose(handle);
        return failed(FailureKind::not_found,
                      std::string("cannot load ") + m_soname + ": it has no " + missing);
    }
    return {};
}

} // namespace pacsdk
