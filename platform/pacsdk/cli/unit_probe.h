// Whether a Modbus unit answers: one request for one holding register on a link of the
// library's own kind, with the same exchange, checks and waits as a read.
#pragma once

#include "modbus/modbus_link.h"

#include <chrono>
#include <string>

namespace pacsdk::tool
{

struct UnitProbe {
    bool present = false;
    // "registers", or the exception it answered with; why it is absent otherwise.
    std::string answer;
};

// An answer with registers counts, and an exception too, except the two that a gateway gives
// for a unit that is not there (0x0A, 0x0B).
UnitProbe probe_unit(ModbusLink& link, int unit, std::chrono::milliseconds timeout);

} // namespace pacsdk::tool
