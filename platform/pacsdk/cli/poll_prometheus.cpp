/*
 * Turns one poll into Prometheus text, family by family: the channels' values, then each slot's
 * state, then whether the poll overran. The plan, the row and the last successes are walked by one
 * shared index, so all three need an entry per slot in the same order. Slot samples share one set
 * of labels, which lets a query join a value with the state of its slot.
 */
#include "poll_prometheus.h"

#include "common/number_text.h"

#include <cmath>

namespace pacsdk::tool
{

namespace
{

// A label's value with backslash, quote and line feed escaped, as the format asks.
std::string label_value(const std::string& text)
{
    std::string escaped;
    for (const char c : text) {
        // Quote and backslash keep their character after the added backslash, while a line feed is
        // replaced by a backslash and an n, so a sample stays on one line.
        if (c == '\\' || c == '"')
            escaped += '\\';
        escaped += c == '\n' ? std::string("\\n") : std::string(1, c);
    }
    return "\"" + escaped + "\"";
}

// The format spells these values its own way, so they are caught before the number is written as
// digits.
std::string sample_value(double value)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "+Inf" : "-Inf";
    return double_text(value);
}

// The help text goes in unescaped, so it must hold no backslash or line feed.
std::string family(const char* name, const char* help)
{
    return std::string("# HELP ") + name + " " + help + "\n# TYPE " + name + " gauge\n";
}

// Gives the labels without braces, so that callers can add their own after them.
std::string slot_labels(const WatchPlan& plan, const WatchedSlot& slot)
{
    return "controller=" + label_value(plan.controller) + ",slot=\"" + std::to_string(slot.slot) +
           "\",simulated=\"" + (slot.simulated ? "true" : "false") + "\"";
}

std::string value_samples(const WatchPlan& plan, const PollRow& row)
{
    std::string text = family("pacsdk_value", "A channel's value at the slot's last poll.");
    for (std::size_t index = 0; index < plan.slots.size(); ++index) {
        const WatchedSlot& slot = plan.slots[index];
        const SlotReading& reading = row.slots[index];
        // Runs over the values read, not the channels planned: a failed slot has none and so
        // writes no sample, rather than an old or made-up number.
        for (std::size_t column = 0; column < reading.values.size(); ++column) {
            const WatchedChannel& channel = slot.channels[column];
            text += "pacsdk_value{" + slot_labels(plan, slot) + ",channel=\"" +
                    std::to_string(channel.channel) + "\",name=" + label_value(channel.name) +
                    ",unit=" + label_value(channel.unit) + "} " +
                    sample_value(reading.values[column]) + "\n";
        }
    }
    return text;
}

std::string slot_samples(const WatchPlan& plan, const PollRow& row,
                         const LastSuccesses& last_successes)
{
    // The format wants a family's lines together, but the loop goes slot by slot, so each family
    // grows in a string of its own.
    std::string up = family("pacsdk_up", "1 when the slot's last poll read its module, else 0.");
    std::string failures =
        family("pacsdk_failure_info", "Why the slot's last poll failed, as its failure label.");
    std::string success = family("pacsdk_last_success_timestamp_seconds",
                                 "When the slot's last poll that read its module began.");
    for (std::size_t index = 0; index < plan.slots.size(); ++index) {
        const std::string labels = slot_labels(plan, plan.slots[index]);
        const SlotReading& reading = row.slots[index];
        const bool read = reading.failure.empty();
        up += "pacsdk_up{" + labels + "} " + (read ? "1" : "0") + "\n";
        // A failed slot gives pacsdk_up 0 and one failure sample of 1; a slot that read gives
        // pacsdk_up 1 and no failure sample.
        if (!read)
            failures += "pacsdk_failure_info{" + labels +
                        ",failure=" + label_value(reading.failure) + "} 1\n";
        // A slot that fails now but read earlier still shows that earlier time; one that has not
        // read yet has no sample. The seconds keep their fraction.
        if (const auto& last_success = last_successes[index])
            success +=
                "pacsdk_last_success_timestamp_seconds{" + labels + "} " +
                sample_value(
                    std::chrono::duration<double>(last_success->time_since_epoch()).count()) +
                "\n";
    }
    return up + failures + success;
}

} // namespace

std::string prometheus_text(const WatchPlan& plan, const PollRow& row,
                            const LastSuccesses& last_successes)
{
    return value_samples(plan, row) + slot_samples(plan, row, last_successes) +
           family("pacsdk_poll_overran", "1 when the poll took longer than its interval, else 0.") +
           "pacsdk_poll_overran{controller=" + label_value(plan.controller) + "} " +
           (row.overran ? "1" : "0") + "\n\n";
}

} // namespace pacsdk::tool
