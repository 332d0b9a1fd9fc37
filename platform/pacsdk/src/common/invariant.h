// What the code takes for granted at a point, checked there: an index into a module's links or
// registers, a range its caller has checked. A broken invariant is a fault of the library, not
// of the file or the module, so it is not a failed read: it writes one line naming the
// condition and where it is, and aborts, in every build.
#pragma once

namespace pacsdk
{

[[noreturn]] void invariant_broken(const char* condition, const char* file, int line);

} // namespace pacsdk

#define PACSDK_INVARIANT(condition)                                                                \
    ((condition) ? static_cast<void>(0)                                                            \
                 : ::pacsdk::invariant_broken(#condition, __FILE__, __LINE__))
