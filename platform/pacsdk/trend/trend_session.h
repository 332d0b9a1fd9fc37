// A trend from its first poll to its end: the window, and the polling thread that feeds it.
// Interactive, it runs until the window closes; as a report (a count given), it writes the files
// asked once the count's polls have come, and ends.
#pragma once

#include "trend_options.h"
#include "trend_poller.h"
#include "trend_window.h"

#include <QTimer>

#include <memory>

namespace pacsdk::tool
{

class TrendSession
{
public:
    TrendSession(const TrendOptions& options, const TrendSetup& setup);

    // The exit code: 1 when the report's files could not be written or a poll of it failed.
    int run();

private:
    void take_polls();
    bool write_report();

    TrendOptions m_options;
    TrendWindow m_window;
    // Takes the polls as often as the window repaints: the polling thread never calls in.
    QTimer m_taking;
    // Made after the window and gone before it, so that no poll arrives at a window gone.
    std::unique_ptr<TrendPoller> m_poller;
};

} // namespace pacsdk::tool
