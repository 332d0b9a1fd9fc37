/*
 * Shows the polls in the ring over the span that ends at m_view_to, and tells their failures.
 * Polls come in through add_polls, which fills the ring and the status line; refresh, mostly on
 * its own timer, moves m_view_to to the clock and redraws chart and figures from one SpanView.
 * Pausing just holds m_view_to still. Saving as CSV reads the same ring between the same moments.
 * The widgets enter the layout at the first resize event, not in the constructor.
 */
#include "trend_window.h"
#include "trend_options.h"
#include "trend_saving.h"

#include "transport/transport_row.h"

#include <QDateTime>
#include <QFileDialog>
#include <QResizeEvent>
#include <QShortcut>

#include <algorithm>

namespace pacsdk::tool
{

namespace
{

// Below it the window stacks the figures under the chart and its controls in two columns.
constexpr int wide_width = 640;
// Separate from the wide choice: a stacked window at least this wide still has its four controls
// in one row.
constexpr int narrow_width = 400;
// A fingertip's height on the controller's panels.
constexpr int touch_height = 32;

// Takes the largest unit that divides the span evenly, so nothing is rounded: 3600 gives 1 h, 5400
// gives 90 min, 90 gives 90 s.
QString span_text(std::chrono::seconds span)
{
    const long seconds = static_cast<long>(span.count());
    if (seconds % 3600 == 0)
        return QString("%1 h").arg(seconds / 3600);
    if (seconds % 60 == 0)
        return QString("%1 min").arg(seconds / 60);
    return QString("%1 s").arg(seconds);
}

QString clock_text(WallClock::time_point moment)
{
    return QDateTime::fromMSecsSinceEpoch(
               std::chrono::duration_cast<std::chrono::milliseconds>(moment.time_since_epoch())
                   .count())
        .toString("HH:mm:ss");
}

// "1" or "1, 3": the slots charted.
QString slots_text(const WatchPlan& plan)
{
    QStringList slots;
    for (const WatchedSlot& slot : plan.slots)
        slots << QString::number(slot.slot);
    return (plan.slots.size() == 1 ? "slot " : "slots ") + slots.join(", ");
}

// The channel's name and unit as the backplane file gives them, and its slot among several.
std::vector<ChannelLabel> labels_of(const WatchPlan& plan)
{
    std::vector<ChannelLabel> labels;
    for (const WatchedSlot& slot : plan.slots) {
        for (const WatchedChannel& channel : slot.channels) {
            QString name = QString::fromStdString(channel.name);
            // A channel named by its bare number, such as 2, would say little in a legend; it
            // becomes channel 2, or slot 3 channel 2 among several slots.
            if (channel.name == std::to_string(channel.channel))
                name = "channel " + name;
            if (plan.slots.size() > 1)
                name = QString("slot %1 ").arg(slot.slot) + name;
            labels.push_back({name, QString::fromStdString(channel.unit)});
        }
    }
    return labels;
}

std::vector<std::size_t> columns_of_slots(const WatchPlan& plan)
{
    std::vector<std::size_t> columns;
    for (const WatchedSlot& slot : plan.slots)
        columns.push_back(slot.channels.size());
    return columns;
}

// One more than the intervals in the longest span, to count a poll at both ends: 3600 s at 1000 ms
// gives 3601. The last span is the longest because offered_spans sorts them.
std::size_t kept_polls(const TrendSetup& setup)
{
    const std::chrono::seconds longest = offered_spans(setup.span, setup.interval).back();
    return static_cast<std::size_t>(longest / setup.interval) + 1;
}

} // namespace

std::vector<std::chrono::seconds> offered_spans(std::chrono::seconds asked,
                                                std::chrono::milliseconds interval)
{
    std::vector<std::chrono::seconds> spans{asked};
    for (const std::chrono::seconds choice :
         {std::chrono::seconds(60), std::chrono::seconds(600), std::chrono::seconds(3600)}) {
        // The asked span is in already and must not appear twice. A span of too many polls is left
        // out: at 5 ms, 3600 s would be 720000 polls and goes, while 600 s is 120000 and stays.
        if (choice != asked && choice / interval <= max_kept_polls)
            spans.push_back(choice);
    }
    std::sort(spans.begin(), spans.end());
    return spans;
}

TrendWindow::TrendWindow(const TrendSetup& setup)
    : m_setup(setup), m_ring(kept_polls(setup), columns_of_slots(setup.plan)), m_span(setup.span)
{
    const std::vector<ChannelLabel> labels = labels_of(setup.plan);
    std::vector<QString> names;
    names.reserve(labels.size());
    for (const ChannelLabel& label : labels)
        names.push_back(label.name);
    m_chart = new TrendChart(names, this);
    m_figures = new FiguresTable(labels, this);
    m_status = new QLabel(this);
    m_status->setWordWrap(true);
    m_status->setAccessibleName("Status");
    make_controls();
    m_layout = new QGridLayout(this);
    m_layout->setContentsMargins(4, 4, 4, 4);
    // The arrangement follows the size: the least size of the wide one must not keep the
    // window from becoming narrow, where the narrow arrangement takes over.
    m_layout->setSizeConstraint(QLayout::SetNoConstraint);
    // Must exist before the first resizeEvent, where arrange puts it into m_layout.
    m_controls = new QGridLayout;
    setWindowTitle("pacsdk trend: " + slots_text(setup.plan));
    setAccessibleName("Trend of " + slots_text(setup.plan));
    resize(800, 480);
    connect(&m_repaint, &QTimer::timeout, this, &TrendWindow::refresh);
    m_repaint.start(repaint_period);
    show_status();
}

QPushButton* TrendWindow::add_button(const QString& text, const QString& accessible,
                                     const QKeySequence& keys, void (TrendWindow::*clicked)())
{
    auto* button = new QPushButton(text, this);
    button->setAccessibleName(accessible);
    button->setMinimumHeight(touch_height);
    button->setToolTip(keys.toString(QKeySequence::NativeText));
    // Button and key each call the method directly. A key press does not pass through the button,
    // which is why toggle_pause sets the checked state itself.
    connect(button, &QPushButton::clicked, this, clicked);
    connect(new QShortcut(keys, this), &QShortcut::activated, this, clicked);
    return button;
}

void TrendWindow::make_controls()
{
    m_pause = add_button("&Pause", "Pause the chart", Qt::Key_Space, &TrendWindow::toggle_pause);
    m_pause->setCheckable(true);
    m_save_csv = add_button("Save &CSV", "Save the polls in view as CSV",
                            QKeySequence(Qt::CTRL | Qt::Key_S), &TrendWindow::save_csv);
    m_save_png = add_button("Save P&NG", "Save the chart as a PNG picture",
                            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), &TrendWindow::save_png);
    m_span_choice = new QComboBox(this);
    m_span_choice->setAccessibleName("Span of time shown");
    m_span_choice->setMinimumHeight(touch_height);
    for (const std::chrono::seconds span : offered_spans(m_setup.span, m_setup.interval))
        m_span_choice->addItem(span_text(span), qlonglong(span.count()));
    // Set before the signal is connected, so that choosing the asked span here does not call
    // change_span; m_span holds it already.
    m_span_choice->setCurrentIndex(m_span_choice->findData(qlonglong(m_setup.span.count())));
    connect(m_span_choice, &QComboBox::currentIndexChanged, this, &TrendWindow::change_span);
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this), &QShortcut::activated, this,
            &QWidget::close);
    connect(new QShortcut(Qt::Key_Escape, this), &QShortcut::activated, this, &QWidget::close);
}

void TrendWindow::lay_out_controls(int columns)
{
    const std::array<QWidget*, 4> controls{m_pause, m_span_choice, m_save_csv, m_save_png};
    for (QWidget* control : controls)
        m_controls->removeWidget(control);
    // Fills row by row: with two columns the control at index 2 goes to row 1, column 0; with
    // four, all share row 0.
    for (std::size_t index = 0; index < controls.size(); ++index)
        m_controls->addWidget(controls[index], int(index) / columns, int(index) % columns);
}

void TrendWindow::resizeEvent(QResizeEvent* event)
{
    const QSize size = event->size();
    // Wide needs a landscape shape as well as the width: 800 by 480 is wide, 700 by 900 is
    // stacked.
    const Arrangement arrangement{size.width() >= wide_width && size.width() > size.height(),
                                  size.width() < narrow_width ? 2 : 4};
    // An empty m_arrangement differs from any value, so the first resize arranges the widgets;
    // later ones do so only when the arrangement changes.
    if (arrangement != m_arrangement)
        arrange(arrangement);
    QWidget::resizeEvent(event);
}

void TrendWindow::arrange(const Arrangement& arrangement)
{
    m_arrangement = arrangement;
    const bool wide = arrangement.wide;
    // Taking the items out and putting them back in their new places keeps every widget.
    for (QWidget* widget : std::array<QWidget*, 3>{m_chart, m_figures, m_status})
        m_layout->removeWidget(widget);
    // Taking it out also clears its parent, without which addLayout below would refuse it.
    m_layout->removeItem(m_controls);
    m_layout->addWidget(m_chart, 0, 0);
    m_layout->addWidget(m_figures, wide ? 0 : 1, wide ? 1 : 0);
    m_layout->addWidget(m_status, wide ? 1 : 2, 0, 1, wide ? 2 : 1);
    m_layout->addLayout(m_controls, wide ? 2 : 3, 0, 1, wide ? 2 : 1);
    // The grid remembers the stretches of the last arrangement, so those that differ are set both
    // ways: going from wide to stacked, the emptied column 1 must drop to 0 to give up its share
    // of the width.
    m_layout->setRowStretch(0, 3);
    m_layout->setRowStretch(1, wide ? 0 : 1);
    m_layout->setColumnStretch(0, wide ? 3 : 1);
    m_layout->setColumnStretch(1, wide ? 2 : 0);
    lay_out_controls(arrangement.control_columns);
}

void TrendWindow::add_polls(const std::vector<PollRow>& polls)
{
    for (const PollRow& poll : polls) {
        // Polls go into the ring while paused too; only the view stands still.
        m_ring.add(poll);
        tell_poll(poll);
    }
    if (!polls.empty())
        show_status();
}

void TrendWindow::tell_poll(const PollRow& poll)
{
    // A poll counts as one failure however many of its slots failed, and the first of them is the
    // one quoted.
    const auto failed = std::find_if(poll.slots.begin(), poll.slots.end(),
                                     [](const SlotReading& slot) { return !slot.failure.empty(); });
    if (failed == poll.slots.end()) {
        // Only the first good poll after failures writes this line. After three failed polls it
        // says so with a 3, and later good polls leave it standing until the next failure.
        if (m_failing_since_polls > 0)
            m_failure_line = QString("%1: answering again after %2 failed polls")
                                 .arg(clock_text(poll.time))
                                 .arg(m_failing_since_polls);
        m_failing_since_polls = 0;
        return;
    }
    ++m_failed_polls;
    ++m_failing_since_polls;
    m_failure_line = QString("%1: pacsdk: %2")
                         .arg(clock_text(poll.time), QString::fromStdString(failed->failure));
}

// How each slot is reached, or that the backplane is simulated.
QString TrendWindow::modules_line() const
{
    const WatchPlan& plan = m_setup.plan;
    QStringList modules;
    bool all_simulated = true;
    for (std::size_t index = 0; index < plan.slots.size(); ++index) {
        // The plan's modules run parallel to its slots, so one index serves both.
        const Module& module = *plan.modules[index];
        all_simulated = all_simulated && plan.slots[index].simulated;
        modules << QString("slot %1: %2")
                       .arg(plan.slots[index].slot)
                       .arg(QString::fromStdString(
                           module.transport->where(*plan.backplane, module)));
    }
    // A single slot that is not simulated is enough to have them all listed by how they are
    // reached.
    if (all_simulated)
        return "Simulated backplane: these values come from no module";
    return modules.join("; ") + QString(", every %1 ms").arg(m_setup.interval.count());
}

void TrendWindow::show_status()
{
    QStringList lines{modules_line()};
    if (!m_failure_line.isEmpty())
        lines << m_failure_line;
    if (m_paused)
        lines << "Paused: the polls go on and show on resuming";
    if (!m_saved_line.isEmpty())
        lines << m_saved_line;
    m_status->setText(lines.join('\n'));
}

void TrendWindow::refresh()
{
    // While paused the end stays put, but the view is still worked out anew, so another span or a
    // resized plot shows at once.
    if (!m_paused)
        m_view_to = WallClock::now();
    const SpanView view = view_of(m_ring, view_from(), view_to(), m_chart->plot_columns());
    m_chart->show_view(view, view_from(), view_to());
    m_figures->show_figures(view);
}

void TrendWindow::toggle_pause()
{
    m_paused = !m_paused;
    m_pause->setChecked(m_paused);
    m_pause->setText(m_paused ? "&Resume" : "&Pause");
    show_status();
    refresh();
}

void TrendWindow::change_span(int index)
{
    m_span = std::chrono::seconds(m_span_choice->itemData(index).toLongLong());
    refresh();
}

void TrendWindow::save_csv()
{
    // The writing runs after the dialog closes, and the repaint timer goes on while it is open:
    // unpaused, the file holds the view as it is then; paused, the held one.
    save_as("Save the polls in view", "trend.csv", "CSV (*.csv)", [this](const QString& path) {
        return save_text(path, polls_csv(m_ring, m_setup.plan, view_from(), view_to()));
    });
}

void TrendWindow::save_png()
{
    save_as("Save the chart", "trend.png", "PNG (*.png)",
            [this](const QString& path) { return save_picture(path, *m_chart); });
}

void TrendWindow::save_as(const QString& title, const QString& name, const QString& filter,
                          const std::function<QString(const QString&)>& write)
{
    // Qt's own dialog, the same on every platform and worked by keys and touch alike.
    const QString path = QFileDialog::getSaveFileName(this, title, name, filter, nullptr,
                                                      QFileDialog::DontUseNativeDialog);
    // A cancelled dialog gives an empty path; the line about the last save then stays as it was.
    if (path.isEmpty())
        return;
    const QString fault = write(path);
    m_saved_line = fault.isEmpty() ? "Saved " + path : "Not saved: " + fault;
    show_status();
}

} // namespace pacsdk::tool
