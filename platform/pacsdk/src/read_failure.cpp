#include "read_failure.h"
#include "printable.h"

#include <cstdio>

namespace pacsdk
{

void report_read_failure(int slot, const std::string& where, const std::string& why)
{
    // A host or device name comes from the file and may hold any character; the terminal
    // gets only printable ASCII. One call, so that lines from several threads never
    // interleave.
    const std::string shown_why = printable(why);
    if (where.empty())
        std::fprintf(stderr, "pacsdk: slot %d: %s\n", slot, shown_why.c_str());
    else
        std::fprintf(stderr, "pacsdk: slot %d (%s): %s\n", slot, printable(where).c_str(),
                     shown_why.c_str());
}

} // namespace pacsdk
