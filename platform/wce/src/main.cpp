// The process entry: start the window core, hand the instance handle, the
// command line and the show state to WinMain, and end with what it returns.
#include "standard_output.h"

#include <wce/startup.h>
#include <windows.h>

#include <QString>
#include <QStringList>

namespace
{

std::u16string commandLineOf(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments.join(QLatin1Char(' ')).toStdU16String();
}

} // namespace

int main(int argc, char** argv)
{
    std::u16string commandLine = commandLineOf(argc, argv);
    // The command line belongs to WinMain; Qt sees none, so that no argument
    // of its own (-platform, -style, -reverse) changes the program.
    int displayArgc = 1;
    // "Read AI All" writes with printf from the window's thread.
    wce::queueStandardOutput();
    WceStartup(&displayArgc, argv);
    const int exitCode = WinMain(GetModuleHandleW(nullptr), nullptr, commandLine.data(), SW_SHOW);
    WceExit(exitCode);
}
