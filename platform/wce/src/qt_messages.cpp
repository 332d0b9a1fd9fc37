#include "qt_messages.h"

#include "standard_output.h"

#include <QRegularExpression>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace wce
{

namespace
{

// Qt makes its own runtime folder when XDG_RUNTIME_DIR is not set, and platforms without a
// window manager cannot raise a window; neither is anything a user can or need mend.
const char* const harmlessLines[] = {
    "QStandardPaths: XDG_RUNTIME_DIR not set",
    "This plugin does not support raise()",
};

struct HeldLine {
    QtMsgType type;
    QByteArray category;
    QString text;
};

// A display backend Qt tried, and whether its plugin was there at all.
struct Attempt {
    QString platform;
    bool installed;
};

struct FilterState {
    QtMessageHandler qtHandler = nullptr;
    QString programName;
    bool starting = false;
    std::vector<HeldLine> held;
    std::vector<Attempt> attempts;
};

FilterState& state()
{
    static FilterState filter;
    return filter;
}

bool isHarmless(const QString& text)
{
    for (const char* line : harmlessLines) {
        if (text.startsWith(QLatin1String(line)))
            return true;
    }
    return false;
}

// A line that came without a category goes on without one: an empty one would be printed
// as a stray ": " before the text.
void print(QtMsgType type, const QByteArray& category, const QString& text)
{
    const QMessageLogContext context(nullptr, 0, nullptr,
                                     category.isNull() ? nullptr : category.constData());
    if (state().qtHandler)
        state().qtHandler(type, context, text);
    else
        std::fprintf(stderr, "%s\n", qPrintable(text));
    // Qt aborts after a fatal line, with no exit handler to write it.
    if (type == QtFatalMsg)
        finishStandardOutput();
}

void noteAttempt(const QString& text)
{
    static const QRegularExpression failedPlugin(
        QStringLiteral("^Could not (load|find) the Qt platform plugin \"([^\"]*)\""));
    const QRegularExpressionMatch match = failedPlugin.match(text);
    if (match.hasMatch())
        state().attempts.push_back({match.captured(2), match.captured(1) == u"load"});
}

QString environment(const char* name)
{
    return qEnvironmentVariable(name);
}

QString whatFailed(const Attempt& attempt)
{
    if (attempt.platform == u"xcb") {
        const QString display = environment("DISPLAY");
        return display.isEmpty() ? QStringLiteral("no X display is set (DISPLAY)")
                                 : QStringLiteral("cannot open the X display \"%1\"").arg(display);
    }
    if (attempt.platform.startsWith(u"wayland")) {
        if (!attempt.installed)
            return QStringLiteral("the Wayland screen needs the package qt6-wayland");
        return QStringLiteral("cannot open the Wayland display \"%1\"")
            .arg(environment("WAYLAND_DISPLAY"));
    }
    if (!attempt.installed)
        return QStringLiteral("Qt has no screen \"%1\"").arg(attempt.platform);
    return QStringLiteral("cannot open the screen of Qt's \"%1\" platform").arg(attempt.platform);
}

// Where Qt named no plugin, the screen is the one asked for; the framebuffer and GPU
// screens fail while their plugin starts.
std::vector<Attempt> attemptsToName()
{
    if (!state().attempts.empty())
        return state().attempts;
    const QString asked = environment("QT_QPA_PLATFORM").section(u':', 0, 0);
    return {{asked.isEmpty() ? QStringLiteral("xcb") : asked, true}};
}

[[noreturn]] void failToOpenTheScreen()
{
    QStringList failures;
    for (const Attempt& attempt : attemptsToName())
        failures << whatFailed(attempt);
    std::fprintf(stderr, "%s: %s; set DISPLAY, or QT_QPA_PLATFORM for another screen\n",
                 qPrintable(state().programName), qPrintable(failures.join(u", and ")));
    // Qt is half started: nothing of it may run at exit, but the line must be written.
    finishStandardOutput();
    std::_Exit(1);
}

bool endsTheStart(QtMsgType type, const QString& text)
{
    return type == QtFatalMsg || text.endsWith(QLatin1String("Failed to initialize screen"));
}

void filterLine(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (isHarmless(text))
        return;
    FilterState& filter = state();
    if (!filter.starting) {
        print(type, context.category, text);
        return;
    }
    noteAttempt(text);
    if (endsTheStart(type, text))
        failToOpenTheScreen();
    filter.held.push_back({type, context.category, text});
}

} // namespace

void startQtMessageFilter(const QString& programName)
{
    FilterState& filter = state();
    filter.programName = programName;
    filter.starting = true;
    filter.qtHandler = qInstallMessageHandler(filterLine);
}

void startupEnded()
{
    FilterState& filter = state();
    filter.starting = false;
    for (const HeldLine& line : filter.held)
        print(line.type, line.category, line.text);
    filter.held.clear();
    filter.attempts.clear();
}

} // namespace wce
