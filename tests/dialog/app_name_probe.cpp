// Prints the names the framework derives at start-up from this executable's path: the
// application name, then the executable name, one per line.
#include <afxwin.h>

#include <QString>
#include <cstdio>

namespace
{

CWinApp probeApp(nullptr);

} // namespace

int main()
{
    WCHAR commandLine[] = u"";
    AfxWinInit(GetModuleHandleW(nullptr), nullptr, commandLine, SW_SHOW);
    std::printf("%s\n%s\n", QString::fromUtf16(probeApp.m_pszAppName).toUtf8().constData(),
                QString::fromUtf16(probeApp.m_pszExeName).toUtf8().constData());
    return 0;
}
