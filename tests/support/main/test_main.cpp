// The main of the test programs. All of them start the window core's Qt application, offscreen
// unless told otherwise, and never with a display of their own. Those built with
// TEST_MAIN_STARTS_FRAMEWORK then start the framework as the program does, with the
// executable's own instance handle: the application name comes from the test program's file
// name, so that message boxes are captioned and owned as in the program.
#include <wce/startup.h>

#ifdef TEST_MAIN_STARTS_FRAMEWORK
#include <afxwin.h>
#endif

#include <QByteArray>
#include <QtGlobal>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    int displayArgc = 1;
    WceStartup(&displayArgc, argv);
#ifdef TEST_MAIN_STARTS_FRAMEWORK
    WCHAR commandLine[] = u"";
    AfxWinInit(GetModuleHandleW(nullptr), nullptr, commandLine, SW_SHOW);
#endif
    const int result = RUN_ALL_TESTS();
    WceShutdown();
    return result;
}
