#include "refusal.h"

#include <wce/diagnostics.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

std::string& lastRefusal()
{
    static std::string last;
    return last;
}

// Read at each refusal, so that a test or a debugger can switch it on at any time.
bool printingAsked()
{
    const char* debug = std::getenv("WCE_DEBUG");
    return debug && std::strcmp(debug, "1") == 0;
}

} // namespace

void wce::refuse(const char* function, const std::string& reason)
{
    lastRefusal() = std::string(function) + ": " + reason;
    if (printingAsked())
        std::fprintf(stderr, "wce: %s\n", lastRefusal().c_str());
}

const char* WceLastRefusal()
{
    return lastRefusal().c_str();
}
