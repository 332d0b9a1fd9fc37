// The chart: one line per channel against wall-clock time, each line a few series, one per
// unbroken piece, so that a failed poll shows as a gap. Series are kept and reused: a line
// that breaks often costs no series made and destroyed per poll.
#pragma once

#include "span_view.h"
#include "value_axis_rule.h"

#include <QChartView>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QValueAxis>

#include <optional>

namespace pacsdk::tool
{

// The channels' colours, in the order of the channels charted; the list repeats past its end.
QColor channel_colour(std::size_t index);

class TrendChart : public QChartView
{
public:
    TrendChart(const std::vector<QString>& channel_names, QWidget* parent = nullptr);

    // Shows the view's lines from one moment to the other.
    void show_view(const SpanView& view, WallClock::time_point from, WallClock::time_point to);
    // How many columns of points the plot has room for.
    int plot_columns() const;

private:
    QLineSeries* piece_series(std::size_t channel, std::size_t piece);
    void follow_values(const SpanView& view);

    QChart* m_chart;
    QDateTimeAxis* m_time_axis;
    QValueAxis* m_value_axis;
    std::vector<QString> m_names;
    // Each channel's series, the first of which carries its name in the legend.
    std::vector<std::vector<QLineSeries*>> m_series;
    std::optional<ValueRange> m_range;
};

} // namespace pacsdk::tool
