// The trend's window on Qt's offscreen platform, fed polls as the polling thread feeds it: it
// fits the controller's panels with every control whole, pause freezes the view while polls
// come in, and a failed poll is told in the status line, never in a box of its own.
#include "trend_saving.h"
#include "trend_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineSeries>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

using namespace pacsdk::tool;
using std::chrono::milliseconds;

const std::string timed_out = "slot 1 (tcp 127.0.0.1:1502 unit 1): no answer within 500 ms";

// Slot 1 of the simulated backplane, two of its channels.
TrendSetup two_channels()
{
    // Two channels are chosen, so each poll that succeeds must carry two values.
    return {plan_watch(SlotSelection{false, {{1, {0, 3}}}},
                       std::make_shared<const pacsdk::Backplane>(pacsdk::simulated_backplane())),
            milliseconds(100), std::chrono::seconds(60)};
}

// A successful poll stamped with the present time, or `back` before it. Callers add rows oldest
// first.
PollRow poll_now(std::vector<float> values, WallClock::duration back = {})
{
    return {WallClock::now() - back, {{std::move(values), {}}}, false};
}

QString status_of(const TrendWindow& window)
{
    // Without an object name, findChild returns the first label it meets, so these tests need that
    // to be the status line.
    return window.findChild<QLabel*>()->text();
}

// The points the chart's series hold, all channels together.
qsizetype charted_points(TrendWindow& window)
{
    qsizetype points = 0;
    // The unchecked cast holds only while every series in the chart is a line series.
    for (const QAbstractSeries* series : window.chart().chart()->series())
        points += static_cast<const QLineSeries*>(series)->count();
    return points;
}

std::vector<QWidget*> controls_of(const TrendWindow& window)
{
    std::vector<QWidget*> controls;
    for (QWidget* child : window.findChildren<QWidget*>()) {
        // findChildren searches all depths; keeping direct children leaves out buttons that belong
        // to the inside of another widget.
        const bool own = child->parentWidget() == &window;
        if (own && (qobject_cast<QAbstractButton*>(child) || qobject_cast<QComboBox*>(child)))
            controls.push_back(child);
    }
    return controls;
}

QRect in_window(const QWidget* control, const TrendWindow& window)
{
    return QRect(control->mapTo(&window, QPoint(0, 0)), control->size());
}

// GoogleTest builds a new fixture for each test, so each starts with a window of its own and no
// polls from another.
class TrendWindowTest : public ::testing::Test
{
protected:
    void SetUp() override { m_window.show(); }

    TrendWindow m_window{two_channels()};
};

TEST_F(TrendWindowTest, EveryControlIsWholeOnEachPanel)
{
    for (const QSize panel : {QSize(240, 320), QSize(320, 240), QSize(1920, 1080)}) {
        m_window.resize(panel);
        // Lets pending resize and layout events run before any geometry is read.
        QApplication::processEvents();
        // Qt does not shrink a widget below its minimum size, so a minimum too large for the panel
        // shows up here as a different size.
        ASSERT_EQ(m_window.size(), panel) << "the window's least size is larger";
        const std::vector<QWidget*> controls = controls_of(m_window);
        // The count also keeps the checks below from passing on an empty list.
        ASSERT_EQ(controls.size(), 4u);
        for (const QWidget* control : controls) {
            const QRect place = in_window(control, m_window);
            const QString name = control->accessibleName();
            EXPECT_TRUE(m_window.rect().contains(place))
                << name.toStdString() << " at " << panel.width();
            EXPECT_GE(place.height(), 32) << name.toStdString() << " at " << panel.width();
            // A control narrower than its size hint may have its caption cut, even when it lies
            // inside the window.
            EXPECT_GE(place.width(), control->sizeHint().width()) << name.toStdString();
            for (const QWidget* other : controls) {
                if (other != control) {
                    EXPECT_FALSE(place.intersects(in_window(other, m_window)))
                        << name.toStdString() << " over " << other->accessibleName().toStdString();
                }
            }
        }
        EXPECT_GT(m_window.chart().height(), panel.height() / 4) << panel.width();
    }
}

TEST_F(TrendWindowTest, EveryControlAndTheWindowHaveNames)
{
    EXPECT_EQ(m_window.accessibleName(), "Trend of slot 1");
    for (const QWidget* control : controls_of(m_window))
        EXPECT_FALSE(control->accessibleName().isEmpty()) << control->metaObject()->className();
}

TEST_F(TrendWindowTest, PauseFreezesTheViewWhileThePollsComeIn)
{
    m_window.add_polls({poll_now({1, 2}, milliseconds(300)), poll_now({2, 3}, milliseconds(200))});
    m_window.refresh();
    auto* pause = m_window.findChild<QAbstractButton*>();
    pause->click();
    // The view's end and the number of points are taken after the click, as the state that must
    // not change.
    const WallClock::time_point frozen = m_window.view_to();
    const qsizetype points = charted_points(m_window);
    m_window.add_polls({poll_now({3, 4}), poll_now({4, 5})});
    // Runs the event loop for longer than the setup's 100 ms, so that a timer has its chance to
    // move the view if pause did not hold it.
    QTest::qWait(120);
    m_window.refresh();
    EXPECT_EQ(m_window.view_to(), frozen);
    EXPECT_EQ(charted_points(m_window), points);
    // Pause stops the view, not the collecting: two polls from before it and two from during it.
    EXPECT_EQ(m_window.ring().size(), 4u);
    EXPECT_TRUE(status_of(m_window).contains("Paused")) << status_of(m_window).toStdString();
    pause->click();
    m_window.refresh();
    EXPECT_GT(m_window.view_to(), frozen);
    EXPECT_GT(charted_points(m_window), points);
}

TEST_F(TrendWindowTest, SpaceAndTheButtonPauseAlike)
{
    // Qt delivers shortcuts only in the active window, so this must come before the key clicks.
    QApplication::setActiveWindow(&m_window);
    QTest::keyClick(&m_window, Qt::Key_Space);
    EXPECT_TRUE(status_of(m_window).contains("Paused"));
    QTest::keyClick(&m_window, Qt::Key_Space);
    EXPECT_FALSE(status_of(m_window).contains("Paused"));
}

TEST_F(TrendWindowTest, AFailedPollIsAGapAndItsLineUntilTheModuleAnswers)
{
    m_window.add_polls({poll_now({1, 2}, milliseconds(300))});
    m_window.add_polls({{WallClock::now() - milliseconds(200), {{{}, timed_out}}, false}});
    m_window.refresh();
    EXPECT_TRUE(status_of(m_window).contains(QString::fromStdString("pacsdk: " + timed_out)))
        << status_of(m_window).toStdString();
    // A message box would be a second top-level widget.
    EXPECT_EQ(QApplication::topLevelWidgets().size(), 1) << "a window besides the trend's";
    EXPECT_TRUE(status_of(m_window).startsWith("Simulated backplane"));
    m_window.add_polls({poll_now({3, 4}, milliseconds(100))});
    m_window.refresh();
    EXPECT_TRUE(status_of(m_window).contains("answering again after 1 failed polls"))
        << status_of(m_window).toStdString();
    // Each unbroken piece is a series of its own, and empty series are not counted. One poll on
    // either side of the gap gives 2 channels x 2 pieces = 4.
    qsizetype pieces = 0;
    for (const QAbstractSeries* series : m_window.chart().chart()->series())
        pieces += static_cast<const QLineSeries*>(series)->count() > 0 ? 1 : 0;
    EXPECT_EQ(pieces, 4) << "two channels, each in two pieces";
}

// Saving into a pipe (or a device) writes through it: the pipe is still there, never swapped
// for a file; a path that names nothing yet gets the file.
TEST_F(TrendWindowTest, SavingIntoAPipeWritesThroughItAndLeavesIt)
{
    // The process id keeps test programs running at the same time out of each other's folder.
    const QString folder = QDir::tempPath() + "/trend-save-" + QString::number(getpid());
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString pipe = folder + "/rows.csv";
    ASSERT_EQ(mkfifo(pipe.toLocal8Bit().constData(), 0600), 0);
    // The reader must be open before the save: a blocking open for writing waits for one, and this
    // thread is the only one here to provide it. O_NONBLOCK lets the reader's own open return
    // without a writer.
    const int reader = open(pipe.toLocal8Bit().constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    // An empty string means the save succeeded; otherwise the comparison prints what came back.
    EXPECT_EQ(save_text(pipe, "time,value\n").toStdString(), "");
    char text[64] = {};
    // The text is 11 bytes with its newline. Reading one byte less than the zeroed buffer holds
    // keeps it terminated for the comparison below.
    EXPECT_EQ(read(reader, text, sizeof text - 1), 11);
    close(reader);
    EXPECT_STREQ(text, "time,value\n");
    // A save that wrote a new file and renamed it over the path would leave a regular file here.
    EXPECT_FALSE(QFileInfo(pipe).isFile());
    const QString picture = folder + "/chart.png";
    EXPECT_EQ(save_picture(picture, m_window.chart()).toStdString(), "");
    EXPECT_GT(QFileInfo(picture).size(), 0);
    QDir(folder).removeRecursively();
}

} // namespace

int main(int argc, char** argv)
{
    // The platform is chosen when QApplication is constructed, so the variable must be set before
    // that. A value given from outside is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Must exist before any widget, and the fixtures build their windows inside RUN_ALL_TESTS.
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
