// Writes the program's icon, as its own resource holds it, as PNG files in
// the layout of a desktop icon theme: <folder>/<N>x<N>/apps/morvane.png.
#include "resource.h"

#include <wce/qt_bridge.h>
#include <wce/startup.h>

#include <QDir>
#include <QIcon>
#include <QImage>
#include <cstdio>

namespace
{

bool saveImages(const QIcon& icon, const QString& folder)
{
    if (icon.availableSizes().isEmpty())
        return false;
    for (const QSize& size : icon.availableSizes()) {
        const QString apps =
            QStringLiteral("%1/%2x%3/apps").arg(folder).arg(size.width()).arg(size.height());
        if (!QDir().mkpath(apps) ||
            !icon.pixmap(size).toImage().save(apps + QStringLiteral("/morvane.png")))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s icon-theme-folder\n", argv[0]);
        return 2;
    }
    // A build step has no display; the pictures are drawn off screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    WceStartup(&argc, argv);
    const HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCE(IDR_MAINFRAME));
    const bool saved = saveImages(WceIconFromHandle(icon), QString::fromLocal8Bit(argv[1]));
    WceShutdown();
    if (!saved)
        std::fprintf(stderr, "%s: could not write the icon into %s\n", argv[0], argv[1]);
    return saved ? 0 : 1;
}
