// The stubs of a library that a transport loads when it is first needed (shared_library.h).
// The library's file lists the functions it calls, each as CALL(result, name, parameters,
// arguments passed on), and expands PACSDK_LAZY_LIBRARY once with that list: it defines a stub
// of each function's own name that calls the library's function once the library is loaded,
// and the accessor of its SharedLibrary, which fills the stubs in when it loads the library.
#pragma once

#include "transport/shared_library.h"

#include <dlfcn.h>

#include <string>

#define PACSDK_LAZY_POINTER(result, name, parameters, arguments) decltype(&::name) name = nullptr;

#define PACSDK_LAZY_RESOLVE(result, name, parameters, arguments)                                   \
    calls.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name));                        \
    if (calls.name == nullptr) {                                                                   \
        missing = #name;                                                                           \
        return false;                                                                              \
    }

#define PACSDK_LAZY_STUB(result, name, parameters, arguments)                                      \
    result name parameters                                                                         \
    {                                                                                              \
        return calls.name arguments;                                                               \
    }

// accessor: the SharedLibrary& function it defines in namespace pacsdk; soname: the library to
// load; CALLS: the list of its functions.
#define PACSDK_LAZY_LIBRARY(accessor, soname, CALLS)                                               \
    namespace                                                                                      \
    {                                                                                              \
    struct Calls {                                                                                 \
        CALLS(PACSDK_LAZY_POINTER)                                                                 \
    };                                                                                             \
    Calls calls;                                                                                   \
    bool resolve(void* handle, std::string& missing)                                               \
    {                                                                                              \
        CALLS(PACSDK_LAZY_RESOLVE)                                                                 \
        return true;                                                                               \
    }                                                                                              \
    }                                                                                              \
    extern "C" {                                                                                   \
    CALLS(PACSDK_LAZY_STUB)                                                                        \
    }                                                                                              \
    namespace pacsdk                                                                               \
    {                                                                                              \
    SharedLibrary& accessor()                                                                      \
    {                                                                                              \
        static SharedLibrary library(soname, resolve);                                             \
        return library;                                                                            \
    }                                                                                              \
    }
