/*
 * Fills a read-only table with one row per channel. The constructor makes every cell once, and
 * show_figures then rewrites only the texts of the figure cells. A row's number is also the index
 * of its label and of its channel in the view, so both must list the channels in the same order.
 */
#include "figures_table.h"
#include "trend_chart.h"

#include <QHeaderView>

namespace pacsdk::tool
{

namespace
{

// In the order of column_titles; the constructor's loop from latest_column to mean_column needs
// the figure columns side by side.
enum Column { name_column, latest_column, minimum_column, maximum_column, mean_column };

const QStringList column_titles = {"Channel", "Latest", "Minimum", "Maximum", "Mean"};

QString label_text(const ChannelLabel& label)
{
    return label.unit.isEmpty() ? label.name : label.name + " (" + label.unit + ")";
}

} // namespace

QString dialog_value_text(double value)
{
    return QString::asprintf("%.6f", value);
}

FiguresTable::FiguresTable(const std::vector<ChannelLabel>& labels, QWidget* parent)
    : QTableWidget(static_cast<int>(labels.size()), static_cast<int>(column_titles.size()), parent)
{
    setHorizontalHeaderLabels(column_titles);
    verticalHeader()->hide();
    setEditTriggers(NoEditTriggers);
    setSelectionMode(NoSelection);
    setAccessibleName("Each channel's latest value, minimum, maximum and mean over the span");
    for (int row = 0; row < rowCount(); ++row) {
        auto* name = new QTableWidgetItem("\u25a0 " + label_text(labels[std::size_t(row)]));
        // The same index gives the channel's line its colour in the chart.
        name->setForeground(channel_colour(std::size_t(row)));
        setItem(row, name_column, name);
        for (int column = latest_column; column <= mean_column; ++column) {
            auto* figure = new QTableWidgetItem;
            figure->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            setItem(row, column, figure);
        }
    }
    horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
}

// The cell's item must exist already. A missing figure becomes "-", which keeps it apart from a
// zero.
void FiguresTable::set_figure(int row, int column, const std::optional<double>& figure)
{
    item(row, column)->setText(figure ? dialog_value_text(*figure) : QString("-"));
}

// The view needs at least as many channels as the table has rows.
void FiguresTable::show_figures(const SpanView& view)
{
    for (int row = 0; row < rowCount(); ++row) {
        const ChannelFigures& figures = view.channels[std::size_t(row)].figures;
        set_figure(row, latest_column,
                   figures.latest ? std::optional<double>(*figures.latest) : std::nullopt);
        set_figure(row, minimum_column, figures.minimum);
        set_figure(row, maximum_column, figures.maximum);
        set_figure(row, mean_column, figures.mean);
    }
}

} // namespace pacsdk::tool
