// The icon tests need the window core's Qt application; these tests never
// need a display.
#include <wce/startup.h>

#include <QByteArray>
#include <QtGlobal>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    WceStartup(&argc, argv);
    const int result = RUN_ALL_TESTS();
    WceShutdown();
    return result;
}
