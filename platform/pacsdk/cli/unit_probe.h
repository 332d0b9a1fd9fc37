// Whether a Modbus unit answers, and from which register table: a request for registers 0 and 1
// of its holding registers, then of its input registers, each on a link of the library's own kind,
// with the same exchange, checks and waits as a read.
#pragma once

#include "scan_budget.h"

#include "modbus/modbus_link.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pacsdk::tool
{

// What one table answered: its registers 0 and 1, or why not.
struct TableAnswer {
    std::optional<std::vector<uint16_t>> registers;
    // The exception it answered with, or why it did not answer.
    std::string refusal;
};

struct UnitProbe {
    bool present = false;
    // False when the link itself could not be made: the gateway or the line is not there, and
    // the holding table's refusal says why.
    bool reached = true;
    TableAnswer holding;
    // Asked only of a unit that is there.
    TableAnswer input;
};

// A unit is there when it answers, with registers or with an exception, except the two that a
// gateway gives for a unit that is not behind it (0x0A, 0x0B). Each request gets the unit's
// timeout, within what is left of the scan.
UnitProbe probe_unit(ModbusLink& link, int unit, std::chrono::milliseconds timeout,
                     const ScanBudget& budget);

} // namespace pacsdk::tool
