// The main of test programs that start as the program does: the window core
// first, then the framework's initialisation with the executable's own
// instance handle, which derives the application name from the test
// program's file name, so that message boxes are captioned and owned as in
// the program.
#include "quiet_raise.h"

#include <afxwin.h>
#include <wce/startup.h>

#include <QByteArray>
#include <QtGlobal>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    quietRaiseWarning();
    testing::InitGoogleTest(&argc, argv);
    int displayArgc = 1;
    WceStartup(&displayArgc, argv);
    WCHAR commandLine[] = u"";
    AfxWinInit(GetModuleHandleW(nullptr), nullptr, commandLine, SW_SHOW);
    const int result = RUN_ALL_TESTS();
    WceShutdown();
    return result;
}
