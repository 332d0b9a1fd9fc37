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
    bool reached = true;
};

// A gateway that closes its connection after each answer is connected afresh, once, as a read
// does it; a link that cannot be made is said as such.
Answered<std::vector<uint16_t>> exchange(ModbusLink& link, const ReadRequest& request,
                                         const Deadline& deadline, bool& reached)
{
    for (bool may_reconnect = link.connected();; may_reconnect = false) {
        if (!link.connected()) {
            if (Result<> connected = link.connect(deadline); !connected) {
                reached = false;
                return unanswered(Unanswered::Link::out_of_step, std::move(connected.error()));
            }
        }
        Answered<std::vector<uint16_t>> registers = link.exchange(request, deadline);
        if (registers || registers.error().link != Unanswered::Link::closed_before_answer ||
            !may_reconnect)
            return registers;
        link.close();
    }
}

TableProbe probe_table(ModbusLink& link, int unit, int function, std::chrono::milliseconds timeout,
                       const ScanBudget& budget)
{
    // A serial line waits out the quiet time that the last unit's failure left, before the
    // unit's own timeout starts.
    link.wait_out_failure();
    bool reached = true;
    Answered<std::vector<uint16_t>> registers = exchange(
        link, ReadRequest{unit, function, 0, probed_registers}, budget.for_unit(timeout), reached);
    if (registers)
        return TableProbe{{std::move(*registers), ""}, true, true};
    Unanswered& why_not = registers.error();
    if (why_not.link != Unanswered::Link::in_step)
        link.after_failure(timeout);
    // A gateway that has no such unit behind it answers with an exception too, whose kind is
    // not_found.
    const bool refused_by_unit =
        why_not.link == Unanswered::Link::in_step && why_not.failure.kind == FailureKind::refused;
    return TableProbe{{std::nullopt, std::move(why_not.failure.text)}, refused_by_unit, reached};
}

} // namespace

UnitProbe probe_unit(ModbusLink& link, int unit, std::chrono::milliseconds timeout,
                     const ScanBudget& budget)
{
    constexpr int read_holding = 0x03;
    constexpr int read_input = 0x04;
    TableProbe holding = probe_table(link, unit, read_holding, timeout, budget);
    if (!holding.unit_answered)
        return UnitProbe{false, holding.reached, std::move(holding.answer), {}};
    return UnitProbe{true, true, std::move(holding.answer),
                     probe_table(link, unit, read_input, timeout, budget).answer};
}

} // namespace pacsdk::tool
