// A value that its transport doubts (for Modbus, a 32-bit float that no analog input gives,
// which a wrong word order or register usually makes): the tool says so once, since the value
// itself passes every check of the library.
#pragma once

#include "backplane/backplane.h"

namespace pacsdk::tool
{

// Warns at most once for all it is shown, on standard error, with the first doubt of the
// value's row (its `doubt`).
class ImplausibleFloatWarning
{
public:
    void look_at(const Module& module, int channel, float value);

private:
    bool m_said = false;
};

} // namespace pacsdk::tool
