// Icons loaded from resources, as the window code hands them to Qt.
#ifndef WCE_ICON_H
#define WCE_ICON_H

#include <windows.h>

#include <QIcon>

namespace wce
{

// The icon with every image of its group; empty for a null or unknown handle.
// Needs the QGuiApplication to exist, as pixmaps do.
QIcon wceIcon(HICON icon);

} // namespace wce

#endif
