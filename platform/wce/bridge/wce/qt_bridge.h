// The Qt side of window-core objects, for tests that act as the user (typing
// into a window's widget, clicking it) and for build tools.
#ifndef WCE_QT_BRIDGE_H
#define WCE_QT_BRIDGE_H

#include <windows.h>

class QIcon;
class QWidget;

// The object names of the window core's own widgets, by which tests find them.
namespace wce::objectName
{
inline constexpr char messageBox[] = "wceMessageBox";
inline constexpr char messageBoxText[] = "text";
inline constexpr char messageBoxIcon[] = "icon";
inline constexpr char captionTitle[] = "captionTitle";
inline constexpr char captionOk[] = "captionOk";
inline constexpr char captionClose[] = "captionClose";
} // namespace wce::objectName

QWidget* WceWidgetFromHandle(HWND window);
// Every image of the icon; empty for a null or unknown handle.
QIcon WceIconFromHandle(HICON icon);

#endif
