// The dialog-initialisation tests make real controls, which need the window core.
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
