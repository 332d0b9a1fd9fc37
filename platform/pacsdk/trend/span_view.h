// What the chart and the channels' figures show of the polls kept: the polls from a moment on
// to another, as one line per column (a slot's channel) broken where its slot's read failed,
// with each channel's latest value and its minimum, maximum and mean over them.
#pragma once

#include "sample_ring.h"

#include <QList>
#include <QPointF>

#include <optional>

namespace pacsdk::tool
{

struct ChannelFigures {
    std::optional<float> latest;
    // Over the values in view; none when no poll in view read.
    std::optional<double> minimum;
    std::optional<double> maximum;
    std::optional<double> mean;
};

struct ChannelLine {
    // Points of milliseconds since the epoch and values; a failed poll starts a new piece.
    std::vector<QList<QPointF>> pieces;
    ChannelFigures figures;
};

struct SpanView {
    std::vector<ChannelLine> channels;
    std::size_t polls = 0;
};

// At most two points per column of `columns`, the lowest and the highest in the order they came,
// so that a span of many polls costs what the chart's width does.
SpanView view_of(const SampleRing& ring, WallClock::time_point from, WallClock::time_point to,
                 int columns);

} // namespace pacsdk::tool
