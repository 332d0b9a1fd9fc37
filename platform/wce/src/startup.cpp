#include <wce/qt_bridge.h>
#include <wce/startup.h>

#include "icon.h"
#include "qt_messages.h"
#include "standard_output.h"
#include "system_font.h"
#include "window.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace
{

// Not an owning static: when Qt ends the process with exit() from inside the event loop, as
// it does when the X server goes away, no exit handler may destroy the application under
// the loop that still runs; only WceShutdown ends it.
QApplication*& application()
{
    static QApplication* instance = nullptr;
    return instance;
}

// Without XDG_RUNTIME_DIR, Qt makes a runtime folder of its own in /tmp while
// it starts. A run of ours leaves no file behind, so a folder that Qt made
// and left empty is removed again at the end.
QString& runtimeFolderMadeByQt()
{
    static QString folder;
    return folder;
}

QString qtDefaultRuntimeFolder()
{
    const passwd* user = getpwuid(geteuid());
    const QString name = user ? QString::fromLocal8Bit(user->pw_name) : QString::number(geteuid());
    return QDir::tempPath() + QStringLiteral("/runtime-") + name;
}

} // namespace

void WceStartup(int* argc, char** argv)
{
    if (application())
        return;
    // Qt makes a folder only when XDG_RUNTIME_DIR is unset or empty; only then is the user's
    // name, a lookup in the user database, worth its cost.
    const QString defaultRuntimeFolder =
        qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") ? qtDefaultRuntimeFolder() : QString();
    const bool qtMayMakeRuntimeFolder =
        !defaultRuntimeFolder.isEmpty() && !QDir(defaultRuntimeFolder).exists();
    wce::startQtMessageFilter(QFileInfo(QString::fromLocal8Bit(argv[0])).fileName());
    application() = new QApplication(*argc, argv);
    wce::startupEnded();
    if (qtMayMakeRuntimeFolder && QDir(defaultRuntimeFolder).exists())
        runtimeFolderMadeByQt() = defaultRuntimeFolder;
    // Our event loops end when a dialog or box ends, never because a window closed.
    QApplication::setQuitOnLastWindowClosed(false);
    // Whatever no template sets, captions and message boxes, is in the system font.
    QApplication::setFont(wce::systemFont());
    // Qt takes the C locale from the environment; numbers keep their decimal point.
    std::setlocale(LC_NUMERIC, "C");
}

void WceShutdown()
{
    delete application();
    application() = nullptr;
    if (!runtimeFolderMadeByQt().isEmpty())
        QDir().rmdir(runtimeFolderMadeByQt());
}

namespace
{

// A line of standard output or standard error that could not be written fails a run that
// would otherwise have succeeded, as a failed write fails any command.
int withOutputWritten(int exitCode)
{
    const bool written = wce::finishStandardOutput();
    return written || exitCode != EXIT_SUCCESS ? exitCode : EXIT_FAILURE;
}

} // namespace

void WceExit(int exitCode)
{
    // Qt 6.4's Wayland client can wait for ever in its teardown, joining its event thread
    // while that thread waits for a read that never comes, with the window still on the
    // screen. On Wayland the process ends without that teardown: what it wrote is flushed,
    // and the compositor drops its windows with the connection. quick_exit runs no
    // destructors but does run what was registered with at_quick_exit, such as the I/O
    // library's closing of its connections.
    if (QGuiApplication::platformName() == u"wayland") {
        const int status = withOutputWritten(exitCode);
        std::fflush(nullptr);
        if (!runtimeFolderMadeByQt().isEmpty())
            QDir().rmdir(runtimeFolderMadeByQt());
        std::quick_exit(status);
    }
    WceShutdown();
    std::exit(withOutputWritten(exitCode));
}

QWidget* WceWidgetFromHandle(HWND handle)
{
    wce::Window* window = wce::Window::fromHandle(handle);
    return window ? window->widget() : nullptr;
}

QIcon WceIconFromHandle(HICON icon)
{
    return wce::wceIcon(icon);
}
