// MessageBoxW: a message box in front of its owner's window, modal to it.
#include "message_box_window.h"
#include "window.h"

#include <QWidget>

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type)
{
    wce::Window* ownerWindow = wce::Window::fromHandle(owner);
    QWidget* ownerFrame = ownerWindow ? ownerWindow->widget()->window() : nullptr;
    wce::MessageBoxWindow box(ownerFrame, text ? QString::fromUtf16(text) : QString(),
                              caption ? QString::fromUtf16(caption) : QStringLiteral("Error"),
                              type);
    return box.exec();
}
