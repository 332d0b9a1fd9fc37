#include "read_failure.h"

#include <cstdio>

namespace pacsdk
{

void report_read_failure(int slot, const std::string& where, const std::string& why)
{
    // One call, so that lines from several threads never interleave.
    if (where.empty())
        std::fprintf(stderr, "pacsdk: slot %d: %s\n", slot, why.c_str());
    else
        std::fprintf(stderr, "pacsdk: slot %d (%s): %s\n", slot, where.c_str(), why.c_str());
}

} // namespace pacsdk
