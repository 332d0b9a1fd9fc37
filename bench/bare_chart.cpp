// The yardstick of the trend's window: a bare Qt chart of 8 lines that appends a point to each
// every 10 ms (the simulated slot 0's values), keeps the last minute and scrolls its time axis,
// as Qt's own examples would.
// `bare_chart SECONDS` ends after that long; with BENCH_FIRST_FRAME the probe ends it at its
// first painted frame.
#include <QApplication>
#include <QChartView>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QTimer>
#include <QVBoxLayout>
#include <QValueAxis>

#include <cstdlib>
#include <vector>

namespace
{

constexpr int channel_count = 8;
constexpr int interval_ms = 10;
constexpr qint64 span_ms = 60000;

struct BareChart {
    QChart* chart = new QChart;
    QDateTimeAxis* time_axis = new QDateTimeAxis;
    QValueAxis* value_axis = new QValueAxis;
    std::vector<QLineSeries*> lines;

    BareChart()
    {
        chart->addAxis(time_axis, Qt::AlignBottom);
        chart->addAxis(value_axis, Qt::AlignLeft);
        value_axis->setRange(-10, 10);
        for (int channel = 0; channel < channel_count; ++channel) {
            auto* line = new QLineSeries;
            chart->addSeries(line);
            line->attachAxis(time_axis);
            line->attachAxis(value_axis);
            lines.push_back(line);
        }
    }

    void append()
    {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        for (int channel = 0; channel < channel_count; ++channel) {
            QLineSeries* line = lines[std::size_t(channel)];
            line->append(double(now), 1.25 * channel - 5);
            if (line->count() > span_ms / interval_ms)
                line->remove(0);
        }
        time_axis->setRange(QDateTime::fromMSecsSinceEpoch(now - span_ms),
                            QDateTime::fromMSecsSinceEpoch(now));
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    BareChart bare;
    // In a window of its own, as the trend's chart stands in its window.
    QWidget window;
    auto* view = new QChartView(bare.chart, &window);
    view->setRenderHint(QPainter::Antialiasing);
    (new QVBoxLayout(&window))->addWidget(view);
    window.resize(800, 480);
    window.show();
    QTimer appending;
    QObject::connect(&appending, &QTimer::timeout, [&bare] { bare.append(); });
    appending.start(interval_ms);
    QTimer ending;
    QObject::connect(&ending, &QTimer::timeout, &application, &QApplication::quit);
    if (argc > 1)
        ending.start(std::atoi(argv[1]) * 1000);
    return application.exec();
}
