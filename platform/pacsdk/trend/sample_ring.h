// The polls the window keeps: a ring of fixed size, made once for the longest span it may show,
// so that a trend left running for days holds no more memory than in its first hour.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace pacsdk::tool
{

using WallClock = std::chrono::system_clock;

struct TrendSample {
    WallClock::time_point at;
    // One per charted channel when the poll read; empty when it failed.
    std::vector<float> values;
    // The library's line when it failed.
    std::string failure;
    bool overran = false;
};

class SampleRing
{
public:
    SampleRing(std::size_t capacity, std::size_t channels);

    // Past the capacity, the oldest poll makes room.
    void add(const TrendSample& sample);

    std::size_t size() const { return m_size; }
    std::size_t channels() const { return m_channels; }
    // Polls from the oldest kept (0) on.
    WallClock::time_point at(std::size_t index) const { return m_slots[slot_of(index)].at; }
    bool failed(std::size_t index) const { return m_slots[slot_of(index)].failed; }
    float value(std::size_t index, std::size_t channel) const
    {
        return m_values[slot_of(index) * m_channels + channel];
    }
    // The poll back as it came, for saving.
    TrendSample sample(std::size_t index) const;

    // The first poll at or after the moment.
    std::size_t first_from(WallClock::time_point moment) const;

private:
    struct Slot {
        WallClock::time_point at;
        bool failed = false;
        bool overran = false;
        std::string failure;
    };

    std::size_t slot_of(std::size_t index) const { return (m_oldest + index) % m_slots.size(); }

    std::vector<Slot> m_slots;
    // The channels' values of each slot side by side: one block, never grown.
    std::vector<float> m_values;
    std::size_t m_channels;
    std::size_t m_oldest = 0;
    std::size_t m_size = 0;
};

} // namespace pacsdk::tool
