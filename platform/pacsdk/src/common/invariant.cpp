/*
 * Writes the broken condition and its place to stderr, then aborts the process.
 */
#include "common/invariant.h"

#include <cstdio>
#include <cstdlib>

namespace pacsdk
{

void invariant_broken(const char* condition, const char* file, int line)
{
    std::fprintf(stderr, "pacsdk: %s:%d: invariant broken: %s\n", file, line, condition);
    std::abort();
}

} // namespace pacsdk
