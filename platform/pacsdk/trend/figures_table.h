// Beside the chart: each channel's name and unit, its latest value as the dialog shows it (six
// decimals), and its minimum, maximum and mean over the polls in view.
#pragma once

#include "span_view.h"

#include <QTableWidget>

namespace pacsdk::tool
{

struct ChannelLabel {
    QString name;
    // Empty when the backplane file gives none.
    QString unit;
};

class FiguresTable : public QTableWidget
{
public:
    FiguresTable(const std::vector<ChannelLabel>& labels, QWidget* parent = nullptr);

    void show_figures(const SpanView& view);

private:
    void set_figure(int row, int column, const std::optional<double>& figure);
};

// "-5.000000": six decimals with a point, whatever the locale, as the dialog shows a value.
QString dialog_value_text(double value);

} // namespace pacsdk::tool
