// The time that a whole scan may take, and each unit's share of it: the unit's own timeout,
// cut to what is left of the scan, so that a slow last unit cannot carry the scan past it.
#pragma once

#include "common/deadline.h"

namespace pacsdk::tool
{

class ScanBudget
{
public:
    explicit ScanBudget(std::chrono::milliseconds whole) : m_whole(whole) {}

    std::chrono::milliseconds whole() const { return m_whole.budget(); }
    bool spent() const { return m_whole.passed(); }

    // From now: the unit's timeout, ending with the scan when that comes first.
    Deadline for_unit(std::chrono::milliseconds timeout) const
    {
        const Deadline unit(timeout);
        return unit.end() <= m_whole.end() ? unit : unit.later_by(m_whole.end() - unit.end());
    }

private:
    Deadline m_whole;
};

} // namespace pacsdk::tool
