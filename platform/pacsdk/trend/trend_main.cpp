// The trend program that `pacsdk trend` becomes: it parses the same options, opens the slot as
// every command of the tool does, then shows the window, or with --count makes its polls, writes
// the files asked and ends, drawing on Qt's offscreen platform with no display at all.
#include "exit_codes.h"
#include "slot_access.h"
#include "trend_options.h"
#include "trend_session.h"

#include "transport/transports.h"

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

// The channels asked, or all of the module's; empty, once a line has said why, for a channel
// the module lacks.
std::optional<std::vector<int>> charted_channels(const SlotAccess& access,
                                                 const std::vector<int>& asked)
{
    for (const int channel : asked) {
        if (!is_on_module(access, channel))
            return std::nullopt;
    }
    std::vector<int> channels = asked;
    for (int channel = 0; asked.empty() && channel < access.module->channels; ++channel)
        channels.push_back(channel);
    return channels;
}

TrendSetup setup_of(const TrendOptions& options, const SlotAccess& access,
                    const std::vector<int>& channels)
{
    TrendSetup setup{options.slot,
                     channels,
                     {},
                     std::chrono::milliseconds(options.interval_ms),
                     std::chrono::seconds(options.span_s),
                     QString::fromStdString(where_of(access)),
                     access.module->transport == &simulator_transport};
    for (const int channel : channels)
        setup.labels.push_back({QString("channel %1").arg(channel), {}});
    return setup;
}

// Qt ends the process with a message of its own when it finds no display; this says what to do.
bool has_display()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

} // namespace

int main(int argc, char** argv)
{
    TrendOptions options;
    CLI::App command("Charts the channels of the module in a slot", "pacsdk trend");
    add_trend_options(command, options);
    try {
        command.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return error.get_exit_code() == 0 ? command.exit(error) : usage_fault(error.what());
    }
    if (const std::string fault = trend_options_fault(options); !fault.empty())
        return usage_fault(fault);
    if (options.count)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!has_display()) {
        std::fputs("pacsdk: the trend's window needs a display: set DISPLAY, or write a report "
                   "with --count and --png\n",
                   stderr);
        return exit_failure;
    }
    const tl::expected<SlotAccess, int> access = access_slot(options.slot);
    if (!access)
        return access.error();
    const std::optional<std::vector<int>> channels = charted_channels(*access, options.channels);
    if (!channels)
        return exit_usage;
    QApplication application(argc, argv);
    TrendSession session(options, *access, setup_of(options, *access, *channels));
    return session.run();
}
