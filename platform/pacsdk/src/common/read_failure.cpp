#include "common/read_failure.h"
#include "common/printable.h"

#include <cstdio>

namespace pacsdk
{

namespace
{

thread_local std::string last_failure;

} // namespace

void report_read_failure(int slot, const std::string& where, const std::string& why)
{
    // A host or device name comes from the file and may hold any character; the terminal
    // gets only printable ASCII. One call, so that lines from several threads never
    // interleave.
    last_failure = "slot " + std::to_string(slot) +
                   (where.empty() ? "" : " (" + printable(where) + ")") + ": " + printable(why);
    std::fprintf(stderr, "pacsdk: %s\n", last_failure.c_str());
}

const std::string& last_read_failure()
{
    return last_failure;
}

} // namespace pacsdk
