#include "sample_ring.h"

#include <algorithm>

namespace pacsdk::tool
{

SampleRing::SampleRing(std::size_t capacity, std::vector<std::size_t> columns_of_slots)
    : m_columns_of_slots(std::move(columns_of_slots))
{
    for (const std::size_t columns : m_columns_of_slots) {
        m_first_columns.push_back(m_columns);
        m_columns += columns;
    }
    m_polls.resize(std::max<std::size_t>(capacity, 1),
                   KeptPoll{{}, false, std::vector<std::string>(m_columns_of_slots.size())});
    m_values.resize(m_polls.size() * m_columns);
}

void SampleRing::add(const PollRow& poll)
{
    const std::size_t kept = poll_of(m_size);
    if (m_size == m_polls.size())
        m_oldest = (m_oldest + 1) % m_polls.size();
    else
        ++m_size;
    KeptPoll& slot_poll = m_polls[kept];
    slot_poll.at = poll.time;
    slot_poll.overran = poll.overran;
    float* values = &m_values[kept * m_columns];
    for (std::size_t slot = 0; slot < slots(); ++slot) {
        const SlotReading& reading = poll.slots[slot];
        slot_poll.failures[slot] = reading.failure;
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
        SlotReading reading{{}, kept.failures[slot]};
        for (std::size_t column = 0; reading.failure.empty() && column < columns_of(slot); ++column)
            reading.values.push_back(value(index, first_column(slot) + column));
        back.slots.push_back(std::move(reading));
    }
    return back;
}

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
