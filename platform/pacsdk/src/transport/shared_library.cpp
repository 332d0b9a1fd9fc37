#include "transport/shared_library.h"

#include <dlfcn.h>

namespace pacsdk
{

bool SharedLibrary::loaded(std::string& why)
{
    std::call_once(m_once, [this] { load(); });
    if (!m_loaded)
        why = m_why;
    return m_loaded;
}

// Kept loaded until the process ends: kept connections are closed through it at exit.
void SharedLibrary::load()
{
    void* handle = dlopen(m_soname, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        m_why = std::string("cannot load ") + dlerror();
        return;
    }
    std::string missing;
    if (!m_resolve(handle, missing)) {
        m_why = std::string("cannot load ") + m_soname + ": it has no " + missing;
        dlclose(handle);
        return;
    }
    m_loaded = true;
}

} // namespace pacsdk
