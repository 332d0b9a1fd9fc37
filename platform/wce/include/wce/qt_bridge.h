// For tests that act as the user: the Qt widget that shows a window, so that
// they can type into it and click it as a person would.
#ifndef WCE_QT_BRIDGE_H
#define WCE_QT_BRIDGE_H

#include <windows.h>

class QWidget;

QWidget* WceWidgetFromHandle(HWND window);

#endif
