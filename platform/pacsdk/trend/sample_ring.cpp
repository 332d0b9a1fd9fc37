#include "sample_ring.h"

#include <algorithm>

namespace pacsdk::tool
{

SampleRing::SampleRing(std::size_t capacity, std::size_t channels)
    : m_slots(std::max<std::size_t>(capacity, 1)), m_values(m_slots.size() * channels),
      m_channels(channels)
{
}

void SampleRing::add(const TrendSample& sample)
{
    std::size_t slot = slot_of(m_size);
    if (m_size == m_slots.size())
        m_oldest = (m_oldest + 1) % m_slots.size();
    else
        ++m_size;
    m_slots[slot] = {sample.at, sample.values.empty(), sample.overran, sample.failure};
    float* values = &m_values[slot * m_channels];
    for (std::size_t channel = 0; channel < m_channels; ++channel)
        values[channel] = sample.values.empty() ? 0.0f : sample.values[channel];
}

TrendSample SampleRing::sample(std::size_t index) const
{
    const Slot& kept = m_slots[slot_of(index)];
    TrendSample back{kept.at, {}, kept.failure, kept.overran};
    for (std::size_t channel = 0; !kept.failed && channel < m_channels; ++channel)
        back.values.push_back(value(index, channel));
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
