/*
 * Stores polls in three flat arrays, for times, values and failures, that share one position per
 * poll. The constructor lays out the columns and reserves the full size; add appends until the
 * capacity is reached and then overwrites the oldest position. Readers count from the oldest poll,
 * and poll_of turns that count into a position.
 */
#include "sample_ring.h"

#include <algorithm>

namespace pacsdk::tool
{

SampleRing::SampleRing(std::size_t capacity, std::vector<std::size_t> columns_of_slots)
    : m_columns_of_slots(std::move(columns_of_slots))
{
    // Slots of 2, 3 and 1 channels start at columns 0, 2 and 5, with 6 columns in all.
    for (const std::size_t columns : m_columns_of_slots) {
        m_first_columns.push_back(m_columns);
        m_columns += columns;
    }
    // Reserved, not filled: the pages of a ring that a trend of a minute never fills are never
    // touched, and a full ring takes no more than this.
    m_capacity = std::max<std::size_t>(capacity, 1);
    m_polls.reserve(m_capacity);
    m_values.reserve(m_capacity * m_columns);
    m_failures.reserve(m_capacity * slots());
}

void SampleRing::add(const PollRow& poll)
{
    if (m_polls.size() < m_capacity) {
        m_polls.emplace_back();
        m_values.resize(m_values.size() + m_columns);
        m_failures.resize(m_failures.size() + slots());
    }
    // Until the ring is full this is the position just appended. Once full it wraps to the oldest:
    // with capacity 4 and m_oldest 1, (1 + 4) % 4 is 1, and m_oldest then moves on to 2.
    const std::size_t kept = poll_of(m_size);
    if (m_size == m_capacity)
        m_oldest = (m_oldest + 1) % m_capacity;
    else
        ++m_size;
    KeptPoll& slot_poll = m_polls[kept];
    slot_poll.at = poll.time;
    slot_poll.overran = poll.overran;
    float* values = &m_values[kept * m_columns];
    for (std::size_t slot = 0; slot < slots(); ++slot) {
        const SlotReading& reading = poll.slots[slot];
        m_failures[kept * slots() + slot] = reading.failure;
        // A reading without values stores zeros, so that nothing of the overwritten poll stays
        // behind.
        for (std::size_t column = 0; column < columns_of(slot); ++column)
            values[first_column(slot) + column] =
                reading.values.empty() ? 0.0f : reading.values[column];
    }
}

PollRow SampleRing::poll(std::size_t index) const
{
    const KeptPoll& kept = m_polls[poll_of(index)];
    PollRow back{kept.at, {}, kept.overran};
    for (std::size_t slot = 0; slot < slots(); ++slot) {
        SlotReading reading{{}, m_failures[poll_of(index) * slots() + slot]};
        for (std::size_t column = 0; reading.failure.empty() && column < columns_of(slot); ++column)
            reading.values.push_back(value(index, first_column(slot) + column));
        back.slots.push_back(std::move(reading));
    }
    return back;
}

// The binary search needs the polls' times in ascending order; it returns size() when every poll
// is earlier.
std::size_t SampleRing::first_from(WallClock::time_point moment) const
{
    std::size_t low = 0;
    std::size_t high = m_size;
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (at(middle) < moment)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

} // namespace pacsdk::tool
