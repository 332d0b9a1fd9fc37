/*
 * Reduces the polls between two moments to lines and figures. view_of divides the time into
 * columns and feeds the polls in order to a ViewBuilder, which gathers each channel's lowest and
 * highest point and moves them to the channel's current piece when the column changes, when a read
 * fails and at the end. Minimum, maximum and mean are taken from every finite value, not from the
 * points that remain.
 */
#include "span_view.h"

#include <cmath>

namespace pacsdk::tool
{

namespace
{

double epoch_ms(WallClock::time_point moment)
{
    return static_cast<double>(
        std::chrono::duration_cast<std::chrono::milliseconds>(moment.time_since_epoch()).count());
}

// The lowest and highest point of one channel within one column.
struct Column {
    std::optional<QPointF> lowest;
    std::optional<QPointF> highest;

    void add(const QPointF& point)
    {
        if (!lowest || point.y() < lowest->y())
            lowest = point;
        if (!highest || point.y() > highest->y())
            highest = point;
    }
    // The low may come before or after the high, so the two are appended in time order. A lone
    // point, or a run of equal values, is both at once and is appended once.
    void flush_into(QList<QPointF>& piece)
    {
        if (lowest && highest && lowest->x() != highest->x())
            piece.append(lowest->x() < highest->x() ? QList{*lowest, *highest}
                                                    : QList{*highest, *lowest});
        else if (lowest)
            piece.append(*lowest);
        *this = {};
    }
};

struct Running {
    double sum = 0;
    std::size_t count = 0;

    void add(ChannelFigures& figures, float value)
    {
        // Set even when the value is NaN or infinite, so that the latest figure tells what came;
        // the other figures skip such a value, since one NaN would spoil the sum for every later
        // mean.
        figures.latest = value;
        if (!std::isfinite(value))
            return;
        figures.minimum = std::min(figures.minimum.value_or(value), double(value));
        figures.maximum = std::max(figures.maximum.value_or(value), double(value));
        sum += value;
        ++count;
        figures.mean = sum / static_cast<double>(count);
    }
};

class ViewBuilder
{
public:
    explicit ViewBuilder(std::size_t channels) : m_columns(channels), m_running(channels)
    {
        m_view.channels.resize(channels);
        // Each channel starts with one empty piece, because flush appends to pieces.back().
        for (ChannelLine& line : m_view.channels)
            line.pieces.emplace_back();
    }

    void add_poll(const SampleRing& ring, std::size_t index, long column)
    {
        ++m_view.polls;
        if (column != m_column)
            flush();
        m_column = column;
        for (std::size_t slot = 0; slot < ring.slots(); ++slot) {
            if (ring.failed(index, slot))
                break_lines(ring, slot);
            else
                add_values(ring, index, slot);
        }
    }

    SpanView finish()
    {
        // No later poll will flush the last column. The view is moved out, so the builder is spent
        // after this.
        flush();
        return std::move(m_view);
    }

private:
    void flush()
    {
        for (std::size_t channel = 0; channel < m_columns.size(); ++channel)
            m_columns[channel].flush_into(m_view.channels[channel].pieces.back());
    }
    void add_values(const SampleRing& ring, std::size_t index, std::size_t slot)
    {
        const double x = epoch_ms(ring.at(index));
        const std::size_t first = ring.first_column(slot);
        for (std::size_t column = first; column < first + ring.columns_of(slot); ++column) {
            const float value = ring.value(index, column);
            m_running[column].add(m_view.channels[column].figures, value);
            if (std::isfinite(value))
                m_columns[column].add({x, value});
        }
    }
    // The slot's lines end here, after what their column holds so far.
    void break_lines(const SampleRing& ring, std::size_t slot)
    {
        const std::size_t first = ring.first_column(slot);
        for (std::size_t column = first; column < first + ring.columns_of(slot); ++column) {
            QList<QPointF>& piece = m_view.channels[column].pieces.back();
            m_columns[column].flush_into(piece);
            // A run of failures thus opens one new piece rather than one each, and a failure
            // before the first point opens none.
            if (!piece.isEmpty())
                m_view.channels[column].pieces.emplace_back();
        }
    }

    SpanView m_view;
    std::vector<Column> m_columns;
    std::vector<Running> m_running;
    long m_column = -1;
};

} // namespace

SpanView view_of(const SampleRing& ring, WallClock::time_point from, WallClock::time_point to,
                 int columns)
{
    ViewBuilder builder(ring.columns());
    // The floors of 1 keep the division valid for an empty span or no columns. A span of 60000 ms
    // in 600 columns gives a width of 100, so a poll 250 ms after the start falls in column 2.
    const double width = std::max(epoch_ms(to) - epoch_ms(from), 1.0) / std::max(columns, 1);
    for (std::size_t index = ring.first_from(from); index < ring.size() && ring.at(index) <= to;
         ++index)
        builder.add_poll(
            ring, index,
            static_cast<long>(std::floor((epoch_ms(ring.at(index)) - epoch_ms(from)) / width)));
    return builder.finish();
}

} // namespace pacsdk::tool
