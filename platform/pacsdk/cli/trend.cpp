// pacsdk trend SLOTS: a live chart of the channels of one or several slots, spelt as for watch. The
// chart needs Qt, which the tool never loads: the tool checks the command line and then becomes the
// trend program, installed beside it, with the same options.
#include "command.h"
#include "exit_codes.h"
#include "trend_options.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace pacsdk::tool
{

namespace
{

// The trend program by its path from the tool's own folder, as the build tree and the package
// both lay them out.
std::string trend_program()
{
    char own_path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", own_path, sizeof own_path - 1);
    if (length <= 0)
        return PACSDK_TREND_FROM_BINDIR;
    std::string path(own_path, static_cast<std::size_t>(length));
    return path.substr(0, path.rfind('/') + 1) + PACSDK_TREND_FROM_BINDIR;
}

int run_trend(const TrendOptions& options)
{
    if (const std::string fault = trend_options_fault(options); !fault.empty()) {
        std::fprintf(stderr, "pacsdk: %s; see pacsdk trend --help\n", fault.c_str());
        return exit_usage;
    }
    const std::string program = trend_program();
    std::vector<std::string> words = trend_arguments(options);
    words.insert(words.begin(), "pacsdk trend");
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    std::fprintf(stderr, "pacsdk: cannot start the trend program %s: %s\n", program.c_str(),
                 std::strerror(errno));
    return exit_failure;
}

} // namespace

Command add_trend(CLI::App& tool, const char* name)
{
    auto options = std::make_shared<TrendOptions>();
    CLI::App* trend = tool.add_subcommand(
        name, "Charts the channels of the modules in one or several slots live in a window, "
              "polled as watch polls them; with --count, writes the chart and the polls to files "
              "instead");
    add_trend_options(*trend, *options);
    return {trend, [options] { return run_trend(*options); }};
}

} // namespace pacsdk::tool
