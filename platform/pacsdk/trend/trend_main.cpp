// The trend program that `pacsdk trend` becomes: it parses the same options, plans the slots as
// watch does, then shows the window, or with --count makes its polls, writes
// the files asked and ends, drawing on Qt's offscreen platform with no display at all.
#include "exit_codes.h"
#include "plan_poll.h"
#include "trend_options.h"
#include "trend_session.h"

#include "api/module_read.h"

#include <QApplication>

#include <cstdio>

namespace
{

using namespace pacsdk;
using namespace pacsdk::tool;

int usage_fault(const std::string& why)
{
    std::fprintf(stderr, "pacsdk: %s; see pacsdk trend --help\n", why.c_str());
    return exit_usage;
}

// Qt ends the process with a message of its own when it finds no display; this says what to do.
bool has_display()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

// Empty once the options are parsed and go together; else the exit code, once help was written
// or a line said why.
std::optional<int> parse_options(int argc, char** argv, TrendOptions& options)
{
    CLI::App command("Charts the channels of the modules in slots", "pacsdk trend");
    add_trend_options(command, options);
    try {
        command.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return error.get_exit_code() == 0 ? command.exit(error) : usage_fault(error.what());
    }
    if (const std::string fault = trend_options_fault(options); !fault.empty())
        return usage_fault(fault);
    return std::nullopt;
}

// Plans the slots, then runs the window or the report.
int run_trend(int argc, char** argv)
{
    TrendOptions options;
    if (const std::optional<int> ended = parse_options(argc, argv, options))
        return *ended;
    if (options.count)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!has_display()) {
        std::fputs("pacsdk: the trend's window needs a display: set DISPLAY, or write a report "
                   "with --count and --png\n",
                   stderr);
        return exit_failure;
    }
    WatchPlan plan = plan_watch(options.selection, backplane_for_reads());
    if (const int fault = plan_start_fault(plan); fault != exit_success)
        return fault;
    QApplication application(argc, argv);
    TrendSession session(options, {std::move(plan), std::chrono::milliseconds(options.interval_ms),
                                   std::chrono::seconds(options.span_s)});
    return session.run();
}

} // namespace

int main(int argc, char** argv)
{
    try {
        return run_trend(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "pacsdk: %s\n", error.what());
        return exit_failure;
    }
}
