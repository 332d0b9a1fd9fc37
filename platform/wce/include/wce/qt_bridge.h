// The Qt side of window-core objects, for tests that act as the user (typing
// into a window's widget, clicking it) and for build tools.
#ifndef WCE_QT_BRIDGE_H
#define WCE_QT_BRIDGE_H

#include <windows.h>

class QIcon;
class QWidget;

QWidget* WceWidgetFromHandle(HWND window);
// Every image of the icon; empty for a null or unknown handle.
QIcon WceIconFromHandle(HICON icon);

#endif
