// The polls the window keeps: a ring of fixed size, made once for the longest span it may show,
// so that a trend left running for days holds no more memory than in its first hour. Each poll
// holds every slot's values side by side, one column per channel charted, and each slot's
// failure apart, so that one slot's failed read breaks only its own lines.
#pragma once

#include "poll_rows.h"

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace pacsdk::tool
{

using WallClock = std::chrono::system_clock;

class SampleRing
{
public:
    // columns_of_slots: how many channels each slot charts, in the plan's order.
    SampleRing(std::size_t capacity, std::vector<std::size_t> columns_of_slots);

    // Past the capacity, the oldest poll makes room.
    void add(const PollRow& poll);

    std::size_t size() const { return m_size; }
    std::size_t slots() const { return m_columns_of_slots.size(); }
    std::size_t columns() const { return m_columns; }
    // Where a slot's columns start among the columns of a poll.
    std::size_t first_column(std::size_t slot) const { return m_first_columns[slot]; }
    std::size_t columns_of(std::size_t slot) const { return m_columns_of_slots[slot]; }

    // Polls from the oldest kept (0) on.
    WallClock::time_point at(std::size_t index) const { return m_polls[poll_of(index)].at; }
    bool failed(std::size_t index, std::size_t slot) const
    {
        return !m_failures[poll_of(index) * slots() + slot].empty();
    }
    float value(std::size_t index, std::size_t column) const
    {
        return m_values[poll_of(index) * m_columns + column];
    }
    // The poll back as it came, for saving.
    PollRow poll(std::size_t index) const;

    // The first poll at or after the moment.
    std::size_t first_from(WallClock::time_point moment) const;

private:
    struct KeptPoll {
        WallClock::time_point at;
        bool overran = false;
    };

    std::size_t poll_of(std::size_t index) const { return (m_oldest + index) % m_capacity; }

    std::vector<std::size_t> m_columns_of_slots;
    std::vector<std::size_t> m_first_columns;
    std::size_t m_columns = 0;
    std::size_t m_capacity = 0;
    std::vector<KeptPoll> m_polls;
    // The columns of each poll side by side: one block, never grown.
    std::vector<float> m_values;
    // Each poll's slots side by side: the failed read's line, empty when the slot read.
    std::vector<std::string> m_failures;
    std::size_t m_oldest = 0;
    std::size_t m_size = 0;
};

} // namespace pacsdk::tool
