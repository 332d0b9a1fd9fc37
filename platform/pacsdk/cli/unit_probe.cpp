#include "unit_probe.h"

namespace pacsdk::tool
{

namespace
{

// Two registers, so that a table that answers holds a 32-bit value for the table scan prints.
constexpr int probed_registers = 2;

struct TableProbe {
    TableAnswer answer;
    // The unit itself answered, with registers or with its own refusal.
    bool unit_answered = false;
};

TableProbe probe_table(ModbusLink& link, int unit, int function, std::chrono::milliseconds timeout)
{
    // A serial line waits out the quiet time that the last unit's failure left, outside the
    // unit's own timeout.
    const Deadline deadline = Deadline(timeout).later_by(link.wait_out_failure());
    if (!link.connected()) {
        if (Result<> connected = link.connect(deadline); !connected)
            return TableProbe{{std::nullopt, std::move(connected.error().text)}, false};
    }
    Answered<std::vector<uint16_t>> registers =
        link.exchange(ReadRequest{unit, function, 0, probed_registers}, deadline);
    if (registers)
        return TableProbe{{std::move(*registers), ""}, true};
    Unanswered& why_not = registers.error();
    if (why_not.link != Unanswered::Link::in_step)
        link.after_failure(timeout);
    // A gateway that has no such unit behind it answers with an exception too, whose kind is
    // not_found.
    const bool refused_by_unit =
        why_not.link == Unanswered::Link::in_step && why_not.failure.kind == FailureKind::refused;
    return TableProbe{{std::nullopt, std::move(why_not.failure.text)}, refused_by_unit};
}

} // namespace

UnitProbe probe_unit(ModbusLink& link, int unit, std::chrono::milliseconds timeout)
{
    constexpr int read_holding = 0x03;
    constexpr int read_input = 0x04;
    TableProbe holding = probe_table(link, unit, read_holding, timeout);
    if (!holding.unit_answered)
        return UnitProbe{false, std::move(holding.answer), {}};
    return UnitProbe{true, std::move(holding.answer),
                     probe_table(link, unit, read_input, timeout).answer};
}

} // namespace pacsdk::tool
