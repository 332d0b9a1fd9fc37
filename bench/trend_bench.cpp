// trend_bench: what the trend's window costs, each against its yardstick: start-up to the first
// painted frame and processor time at 8 channels every 10 ms against a bare Qt chart that
// appends the same points, processor time against `pacsdk watch` into nothing (the reads
// alone), and memory after an hour's polls fed at once against memory at start. Figures only;
// nothing here passes or fails. `trend_bench memory startup cpu` runs the groups named, all
// without; TREND_BENCH_SECONDS shortens the processor runs (60 unless set).
#include "child_process.h"
#include "measurements.h"

#include "trend_window.h"

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{

using namespace pacsdk::tool;

const std::vector<std::string> simulated = {"PACSDK_CONFIG="};

std::vector<std::string> with(std::vector<std::string> environment,
                              const std::vector<std::string>& more)
{
    environment.insert(environment.end(), more.begin(), more.end());
    return environment;
}

int run_seconds()
{
    const char* given = std::getenv("TREND_BENCH_SECONDS");
    return given ? std::atoi(given) : 60;
}

// The trend and the bare chart as their start-up asks them: slot 0's 8 channels every 10 ms.
std::vector<std::string> start_up_line(const char* program)
{
    if (std::string(program) == BARE_CHART)
        return {program};
    return {program, "0", "--interval", "10", "--span", "60"};
}

void start_up_figure()
{
    const bench::SideBySide figure = bench::inTurns(
        [](const char* program) {
            return bench::firstFrameMs(start_up_line(program), with(bench::onXvfb(), simulated));
        },
        TREND_STARTUP, BARE_CHART);
    bench::printRatio("trend start-up to first frame (xcb)", "ms", figure, "bare Qt chart",
                      "<= 1.05");
    bench::printSpread(figure);
}

double cpu_seconds(const std::vector<std::string>& line)
{
    return bench::runChild(line, with({"QT_QPA_PLATFORM=offscreen"}, simulated)).cpuSeconds;
}

// The three sides in turn, a few rounds, each for the same time at the same rate.
void processor_figures()
{
    const int seconds = run_seconds();
    const std::string polls = std::to_string(seconds * 100);
    const std::vector<std::string> trend = {TREND_PROGRAM, "0",        "--interval", "10",
                                            "--span",      "60",       "--count",    polls,
                                            "--csv",       "/dev/null"};
    const std::vector<std::string> watch = {
        "/bin/sh", "-c",
        std::string(PACSDK_TOOL) + " watch 0 --interval 10 --count " + polls + " > /dev/null 2>&1"};
    bench::SideBySide against_chart;
    bench::SideBySide against_watch;
    for (int round = 0; round < 3; ++round) {
        against_chart.ours.push_back(cpu_seconds(trend));
        against_chart.bare.push_back(cpu_seconds({BARE_CHART, std::to_string(seconds)}));
        against_watch.bare.push_back(cpu_seconds(watch));
    }
    against_watch.ours = against_chart.ours;
    bench::printRatio("trend CPU, 8 channels every 10 ms", "s", against_chart,
                      "bare Qt chart, same points", "<= 1.05");
    bench::printSpread(against_chart);
    bench::printRatio("trend CPU, 8 channels every 10 ms", "s", against_watch,
                      "pacsdk watch > /dev/null", "the reading part");
    bench::printSpread(against_watch);
}

long resident_kb()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// An hour of polls of 32 channels every 10 ms, ending now, fed at once.
void feed_an_hour(TrendWindow& window, WallClock::time_point end)
{
    constexpr int polls = 360000;
    std::vector<PollRow> chunk;
    for (int poll = 0; poll < polls; ++poll) {
        chunk.push_back({end - std::chrono::milliseconds(10 * (polls - poll)),
                         {{std::vector<float>(32, float(poll % 100)), {}}},
                         false});
        if (chunk.size() == 10000) {
            window.add_polls(chunk);
            chunk.clear();
        }
    }
    window.refresh();
    QApplication::processEvents();
}

void memory_figure()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "trend_bench";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    TrendWindow window(
        {plan_watch(SlotSelection{false, {{3, {}}}},
                    std::make_shared<const pacsdk::Backplane>(pacsdk::simulated_backplane())),
         std::chrono::milliseconds(10), std::chrono::seconds(3600)});
    window.show();
    QApplication::processEvents();
    const long at_start = resident_kb();
    feed_an_hour(window, WallClock::now());
    const long after_one = resident_kb();
    feed_an_hour(window, WallClock::now());
    const long after_two = resident_kb();
    std::printf("trend memory, 32 channels every 10 ms, span 1 h: at start %ld KiB, after 1 h "
                "%ld KiB, after 2 h %ld KiB (ring of %zu polls)\n",
                at_start, after_one, after_two, window.ring().size());
}

} // namespace

// The groups by name, each alone when named; all without a name.
int main(int argc, char** argv)
{
    const std::vector<std::pair<std::string, void (*)()>> groups = {
        {"memory", memory_figure}, {"startup", start_up_figure}, {"cpu", processor_figures}};
    const std::vector<std::string> named(argv + 1, argv + argc);
    for (const auto& [name, figure] : groups) {
        if (named.empty() || std::find(named.begin(), named.end(), name) != named.end())
            figure();
    }
    return 0;
}
