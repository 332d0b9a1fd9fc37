// The main of test programs that need the window core's Qt application but
// never a display.
#include "quiet_raise.h"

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
    const int result = RUN_ALL_TESTS();
    WceShutdown();
    return result;
}
