// The trend's window: the chart, each channel's figures beside it, the controls (pause, span,
// saving) and a status line that tells the latest failure. It takes the polls that the polling
// thread made and repaints on a timer, so the window scrolls with the clock whether polls come
// or not.
#pragma once

#include "figures_table.h"
#include "sample_ring.h"
#include "trend_chart.h"
#include "watch_plan.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

namespace pacsdk::tool
{

struct TrendSetup {
    // The slots and channels charted, with their names, units and modules.
    WatchPlan plan;
    std::chrono::milliseconds interval{1000};
    std::chrono::seconds span{600};
};

class TrendWindow : public QWidget
{
public:
    explicit TrendWindow(const TrendSetup& setup);

    // Often enough that the time axis glides; the polls themselves may come far faster or slower.
    static constexpr std::chrono::milliseconds repaint_period{50};

    // Takes the polls from the polling thread into the ring, then repaints.
    void add_polls(const std::vector<PollRow>& polls);
    // Repaints up to the clock's now, unless paused.
    void refresh();

    const SampleRing& ring() const { return m_ring; }
    const WatchPlan& plan() const { return m_setup.plan; }
    // The moments the chart shows now, from the oldest to the newest.
    WallClock::time_point view_from() const { return m_view_to - m_span; }
    WallClock::time_point view_to() const { return m_view_to; }
    TrendChart& chart() { return *m_chart; }
    // The failure lines of the polls taken so far.
    long failed_polls() const { return m_failed_polls; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPushButton* add_button(const QString& text, const QString& accessible,
                            const QKeySequence& keys, void (TrendWindow::*clicked)());
    void make_controls();
    // Where the figures and the controls go, by the window's size.
    struct Arrangement {
        bool wide = false;
        int control_columns = 0;
        bool operator==(const Arrangement&) const = default;
    };
    void arrange(const Arrangement& arrangement);
    void lay_out_controls(int columns);
    void toggle_pause();
    void change_span(int index);
    void save_csv();
    void save_png();
    // Asks where, then writes there and tells in the status line how it went.
    void save_as(const QString& title, const QString& name, const QString& filter,
                 const std::function<QString(const QString&)>& write);
    void tell_poll(const PollRow& poll);
    void show_status();
    QString modules_line() const;

    TrendSetup m_setup;
    SampleRing m_ring;
    std::chrono::seconds m_span;
    WallClock::time_point m_view_to = WallClock::now();
    bool m_paused = false;
    long m_failed_polls = 0;
    long m_failing_since_polls = 0;
    QString m_failure_line;
    QString m_saved_line;

    TrendChart* m_chart;
    FiguresTable* m_figures;
    QLabel* m_status;
    QPushButton* m_pause;
    QComboBox* m_span_choice;
    QPushButton* m_save_csv;
    QPushButton* m_save_png;
    QGridLayout* m_layout;
    std::optional<Arrangement> m_arrangement;
    QGridLayout* m_controls;
    QTimer m_repaint;
};

// The spans the window offers, the one asked among them, each no more polls than the ring keeps.
std::vector<std::chrono::seconds> offered_spans(std::chrono::seconds asked,
                                                std::chrono::milliseconds interval);

} // namespace pacsdk::tool
