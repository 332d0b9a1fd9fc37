#include "unit_probe.h"

namespace pacsdk::tool
{

namespace
{

bool gateway_without_unit(const std::string& why)
{
    for (const int code : {0x0A, 0x0B}) {
        if (why == exception_text(code))
            return true;
    }
    return false;
}

} // namespace

UnitProbe probe_unit(ModbusLink& link, int unit, std::chrono::milliseconds timeout)
{
    // A serial line waits out the quiet time that the last unit's failure left, outside the
    // unit's own timeout.
    const Deadline deadline = Deadline(timeout).later_by(link.wait_out_failure());
    const ReadRequest request{unit, 0x03, 0, 1};
    std::vector<uint16_t> registers;
    UnitProbe probe;
    if (!link.connected() && !link.connect(deadline, probe.answer))
        return probe;
    const ModbusLink::Outcome outcome = link.exchange(request, deadline, registers, probe.answer);
    if (outcome == ModbusLink::Outcome::answered) {
        probe.present = true;
        probe.answer = "registers";
        return probe;
    }
    if (outcome == ModbusLink::Outcome::refused_in_step) {
        probe.present =
            probe.answer.rfind("exception ", 0) == 0 && !gateway_without_unit(probe.answer);
        return probe;
    }
    link.after_failure(timeout);
    return probe;
}

} // namespace pacsdk::tool
