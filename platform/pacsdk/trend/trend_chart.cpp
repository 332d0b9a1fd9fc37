/*
 * Draws the channels as line series over one time axis and one value axis. show_view puts each
 * piece of a channel's line into a series of its own, so that the gaps between pieces stay open,
 * and then lets follow_values fit the value axis. piece_series makes a series when it is first
 * needed, and it is kept for later views.
 */
#include "trend_chart.h"

#include <QDateTime>
#include <QLegendMarker>

#include <array>

namespace pacsdk::tool
{

namespace
{

// Told apart by people with the common colour-vision deficiencies, on white.
constexpr std::array<QRgb, 8> palette = {0x0072b2, 0xd55e00, 0x009e73, 0xcc79a7,
                                         0x56b4e9, 0xe69f00, 0x000000, 0x999999};

QDateTime as_date_time(WallClock::time_point moment)
{
    return QDateTime::fromMSecsSinceEpoch(
        std::chrono::duration_cast<std::chrono::milliseconds>(moment.time_since_epoch()).count());
}

} // namespace

// Colours repeat past the end of the palette: with its 8 entries, channel 8 looks like channel 0.
QColor channel_colour(std::size_t index)
{
    return QColor(palette[index % palette.size()]);
}

TrendChart::TrendChart(const std::vector<QString>& channel_names, QWidget* parent)
    // Made with its chart: a chart set later leaves the view's first one to whoever deletes it.
    : QChartView(new QChart, parent), m_chart(chart()), m_time_axis(new QDateTimeAxis),
      m_value_axis(new QValueAxis), m_names(channel_names), m_series(channel_names.size())
{
    m_chart->legend()->setAlignment(Qt::AlignBottom);
    m_chart->setMargins(QMargins(2, 2, 2, 2));
    m_chart->setBackgroundRoundness(0);
    m_time_axis->setFormat("HH:mm:ss");
    m_time_axis->setTickCount(4);
    // An axis first laid out on its default range draws neither labels nor grid until the
    // window is shown again; one of its own from the start keeps both.
    m_time_axis->setRange(QDateTime::currentDateTime().addSecs(-60), QDateTime::currentDateTime());
    m_chart->addAxis(m_time_axis, Qt::AlignBottom);
    m_chart->addAxis(m_value_axis, Qt::AlignLeft);
    setRenderHint(QPainter::Antialiasing);
    // Made before any data comes, so that every channel stands in the legend from the start. The
    // axes must be on the chart by now, as piece_series attaches to them.
    for (std::size_t channel = 0; channel < m_names.size(); ++channel)
        piece_series(channel, 0);
    setAccessibleName("Chart of the channels against time");
}

QLineSeries* TrendChart::piece_series(std::size_t channel, std::size_t piece)
{
    std::vector<QLineSeries*>& pieces = m_series[channel];
    while (pieces.size() <= piece) {
        auto* series = new QLineSeries;
        series->setName(m_names[channel]);
        series->setPen(QPen(channel_colour(channel), 2));
        // The chart takes ownership here. The series must be on it before it can attach to the
        // axes or have a legend marker.
        m_chart->addSeries(series);
        series->attachAxis(m_time_axis);
        series->attachAxis(m_value_axis);
        // Only the first piece of a line stands in the legend.
        if (!pieces.empty())
            m_chart->legend()->markers(series).first()->setVisible(false);
        pieces.push_back(series);
    }
    return pieces[piece];
}

void TrendChart::show_view(const SpanView& view, WallClock::time_point from,
                           WallClock::time_point to)
{
    for (std::size_t channel = 0; channel < view.channels.size(); ++channel) {
        const std::vector<QList<QPointF>>& pieces = view.channels[channel].pieces;
        for (std::size_t piece = 0; piece < pieces.size(); ++piece)
            piece_series(channel, piece)->replace(pieces[piece]);
        // Series left from a view with more pieces are emptied, or their old points would stay
        // drawn; a later view can fill them again.
        for (std::size_t unused = pieces.size(); unused < m_series[channel].size(); ++unused)
            m_series[channel][unused]->clear();
    }
    m_time_axis->setRange(as_date_time(from), as_date_time(to));
    follow_values(view);
}

void TrendChart::follow_values(const SpanView& view)
{
    std::optional<double> low;
    std::optional<double> high;
    for (const ChannelLine& line : view.channels) {
        // Minimum and maximum are set together, so testing one is enough. Channels spanning 1 to 5
        // and 3 to 9 give 1 to 9.
        if (!line.figures.minimum)
            continue;
        low = std::min(low.value_or(*line.figures.minimum), *line.figures.minimum);
        high = std::max(high.value_or(*line.figures.maximum), *line.figures.maximum);
    }
    // With no finite value in view, the axis keeps its range.
    if (!low)
        return;
    const ValueRange range = next_value_range(m_range, *low, *high);
    if (range == m_range)
        return;
    m_range = range;
    m_value_axis->setRange(range.low, range.high);
    // The interval and the anchor take effect only with dynamic ticks, which then count from
    // range.low.
    m_value_axis->setTickInterval(round_step(range.high - range.low));
    m_value_axis->setTickType(QValueAxis::TicksDynamic);
    m_value_axis->setTickAnchor(range.low);
}

// The floor of 50 gives a usable count even before the chart is laid out; a plot 730.6 wide gives
// 730.
int TrendChart::plot_columns() const
{
    return std::max(static_cast<int>(m_chart->plotArea().width()), 50);
}

} // namespace pacsdk::tool
