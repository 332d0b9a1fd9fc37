/*
 * Moves the polls from the polling thread to the window by a timer, which fires once run has
 * entered the event loop. With a count, take_polls ends that loop itself after the files are
 * written; without one, closing the window does.
 */
#include "trend_session.h"
#include "exit_codes.h"
#include "trend_saving.h"

#include <QApplication>

#include <cstdio>

namespace pacsdk::tool
{

TrendSession::TrendSession(const TrendOptions& options, const TrendSetup& setup)
    : m_options(options), m_window(setup)
{
    m_poller = std::make_unique<TrendPoller>(setup.plan, setup.interval, options.count);
    QObject::connect(&m_taking, &QTimer::timeout, &m_window, [this] { take_polls(); });
    m_taking.start(TrendWindow::repaint_period);
}

int TrendSession::run()
{
    m_window.show();
    return QApplication::exec();
}

void TrendSession::take_polls()
{
    m_window.add_polls(m_poller->take());
    // Taking comes before asking: a last poll that lands between the two keeps finished false, and
    // the next tick takes it.
    if (!m_options.count || !m_poller->finished())
        return;
    const bool written = write_report();
    QApplication::exit(written && m_window.failed_polls() == 0 ? exit_success : exit_failure);
}

// Once a line has said why, false when a file could not be written.
bool TrendSession::write_report()
{
    // Moves the view's end to now, so that the newest polls are inside it and both files cover the
    // same span.
    m_window.refresh();
    QString fault;
    if (!m_options.csv_path.empty())
        fault = save_text(
            QString::fromStdString(m_options.csv_path),
            polls_csv(m_window.ring(), m_window.plan(), m_window.view_from(), m_window.view_to()));
    if (fault.isEmpty() && !m_options.png_path.empty())
        fault = save_picture(QString::fromStdString(m_options.png_path), m_window.chart());
    if (!fault.isEmpty())
        std::fprintf(stderr, "pacsdk: %s\n", qPrintable(fault));
    return fault.isEmpty();
}

} // namespace pacsdk::tool
