// Starts as the program does: the window core, then the framework with the executable's own
// instance handle, so that message boxes are captioned and owned as in the program.
#include <afxwin.h>
#include <wce/startup.h>

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <gtest/gtest.h>

namespace
{

// The offscreen platform cannot raise a window and says so for each of the thousands of
// message boxes; every other message goes on as Qt would print it.
QtMessageHandler qtHandler = nullptr;

void dropRaiseWarning(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (text != QStringLiteral("This plugin does not support raise()"))
        qtHandler(type, context, text);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qtHandler = qInstallMessageHandler(dropRaiseWarning);
    testing::InitGoogleTest(&argc, argv);
    int displayArgc = 1;
    WceStartup(&displayArgc, argv);
    WCHAR commandLine[] = u"";
    AfxWinInit(GetModuleHandleW(nullptr), nullptr, commandLine, SW_SHOW);
    const int result = RUN_ALL_TESTS();
    WceShutdown();
    return result;
}
