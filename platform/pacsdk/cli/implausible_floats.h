// A 32-bit float that no analog input gives, which a wrong word order or register usually makes:
// the tool says so once, since the value itself passes every check of the library.
#pragma once

#include "backplane/backplane.h"

namespace pacsdk::tool
{

// A NaN, an infinity, or a magnitude beyond what any analog input has: nonzero below 1e-9
// (subnormals among them) or above 1e15.
bool is_implausible_float(float value);

// Warns at most once for all it is shown, on standard error, naming the first such value and
// pointing to --raw; only a module of a float32 format is looked at.
class ImplausibleFloatWarning
{
public:
    void look_at(const Module& module, int channel, float value);

private:
    bool m_said = false;
};

} // namespace pacsdk::tool
