#include "unit_probe.h"

namespace pacsdk::tool
{

UnitProbe probe_unit(ModbusLink& link, int unit, std::chrono::milliseconds timeout)
{
    // A serial line waits out the quiet time that the last unit's failure left, outside the
    // unit's own timeout.
    const Deadline deadline = Deadline(timeout).later_by(link.wait_out_failure());
    const ReadRequest request{unit, 0x03, 0, 1};
    if (!link.connected()) {
        if (Result<> connected = link.connect(deadline); !connected)
            return UnitProbe{false, std::move(connected.error().text)};
    }
    Answered<std::vector<uint16_t>> registers = link.exchange(request, deadline);
    if (registers)
        return UnitProbe{true, "registers"};
    Unanswered& why_not = registers.error();
    if (why_not.link != Unanswered::Link::in_step)
        link.after_failure(timeout);
    // The unit itself refused: it is there. A gateway that has no such unit behind it answers
    // with an exception too, whose kind is not_found.
    const bool present =
        why_not.link == Unanswered::Link::in_step && why_not.failure.kind == FailureKind::refused;
    return UnitProbe{present, std::move(why_not.failure.text)};
}

} // namespace pacsdk::tool
