// A library that a transport reads through, loaded when the backplane file first names a slot
// of that transport rather than at every start of the program: libiio alone brings libxml2,
// avahi, libusb and libudev with it. The library's functions are called through stubs of the
// same names (lazy_calls.h), which the loading fills in.
#pragma once

#include "common/failure.h"

#include <mutex>
#include <string>

namespace pacsdk
{

class SharedLibrary
{
public:
    // Fills in the stubs from the loaded library; false, with the missing name, when it lacks
    // one.
    using Resolve = bool (*)(void* handle, std::string& missing);

    SharedLibrary(const char* soname, Resolve resolve) : m_soname(soname), m_resolve(resolve) {}

    // Loads it the first time it is asked for; fails when it cannot be loaded, then and every
    // time after.
    const Result<>& loaded();

private:
    Result<> load();

    const char* m_soname;
    Resolve m_resolve;
    std::once_flag m_once;
    Result<> m_loaded;
};

} // namespace pacsdk
