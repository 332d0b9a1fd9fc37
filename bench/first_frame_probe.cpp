// Linked into both start-up programs: with BENCH_FIRST_FRAME set, the first frame that a
// window paints and flushes ends the process, after the monotonic time of that moment has
// gone to standard output.
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace
{

bool isWindow(QObject* watched)
{
    return watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow();
}

class FirstFrame : public QObject
{
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && isWindow(watched))
            m_windowPainted = true;
        if (event->type() != QEvent::Expose && event->type() != QEvent::UpdateRequest)
            return false;
        // A window paints all its widgets and flushes them as it handles one of these, but only
        // once it is on screen: the first update request comes before the expose, on xcb and
        // offscreen alike, and paints nothing.
        watched->event(event);
        if (!m_windowPainted)
            return true;
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        // Straight to the descriptor: the program's standard output may be a stream whose bytes a
        // thread of its own writes later, which _exit would not wait for.
        dprintf(STDOUT_FILENO, "%lld\n", now.tv_sec * 1000000000LL + now.tv_nsec);
        _exit(0);
    }

private:
    bool m_windowPainted = false;
};

void installProbe()
{
    if (qEnvironmentVariableIsSet("BENCH_FIRST_FRAME"))
        QCoreApplication::instance()->installEventFilter(new FirstFrame);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installProbe)
