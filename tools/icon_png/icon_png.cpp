// Writes the program's icon, as its own resource holds it, as PNG files in
// the layout of a desktop icon theme: <folder>/<N>x<N>/apps/morvane.png.
#include "resource.h"

#include <wce/qt_bridge.h>
#include <wce/startup.h>

#include <QDir>
#include <QIcon>
#include <QImage>
#include <array>
#include <cstdio>

namespace
{

// The sizes desktops look for. Those the resource holds are written as drawn; the others are
// enlarged from the 32-pixel image without smoothing, since the icon is pixel art.
constexpr std::array themeSizes{16, 32, 48, 64, 128};
constexpr int sourceSize = 32;

QImage imageOfSize(const QIcon& icon, int size)
{
    const QSize wanted(size, size);
    if (icon.availableSizes().contains(wanted))
        return icon.pixmap(wanted).toImage();
    return icon.pixmap(QSize(sourceSize, sourceSize))
        .toImage()
        .scaled(wanted, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

bool saveImages(const QIcon& icon, const QString& folder)
{
    if (!icon.availableSizes().contains(QSize(sourceSize, sourceSize)))
        return false;
    for (const int size : themeSizes) {
        const QString apps = QStringLiteral("%1/%2x%2/apps").arg(folder).arg(size);
        if (!QDir().mkpath(apps) ||
            !imageOfSize(icon, size).save(apps + QStringLiteral("/morvane.png")))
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
