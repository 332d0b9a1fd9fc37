// What scan writes for a unit it found: a comment on which register table answered, and a
// [slot.N] table that reads that table, with the word order in which its first two registers
// give a plausible float.
#pragma once

#include "unit_probe.h"

#include <string>

namespace pacsdk::tool
{

struct FoundUnitText {
    // "# unit 1 answers from input and holding registers", without its newline.
    std::string comment;
    // The table's keys, each line ending in a newline; its [slot.N] header is the caller's.
    std::string table;
};

FoundUnitText found_unit_text(const LinkSettings& link, int unit, const UnitProbe& probe);

} // namespace pacsdk::tool
