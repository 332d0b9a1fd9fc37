/*
 * Keeps the set of live windows and their tree, and carries messages to them. send() calls the
 * current window procedure; unless that was replaced, it is classProc(), which looks the handle up
 * again and calls the virtual defaultProc(), where the text messages end in text() and setText().
 * A handle is the window's own address, so the live set decides whether it may be followed.
 */
#include "window.h"

#include "refusal.h"

#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <unordered_set>

namespace wce
{

namespace
{

// Every live window, so that a stale or made-up handle is refused rather
// than followed.
std::unordered_set<Window*>& liveWindows()
{
    static std::unordered_set<Window*> windows;
    return windows;
}

const char* const windowProperty = "wceWindow";

} // namespace

Window::Window(DWORD style, DWORD exStyle, int id, Window* parent)
    : m_style(style), m_exStyle(exStyle), m_id(id), m_parent(parent), m_windowProc(classProc)
{
    liveWindows().insert(this);
    if (m_parent)
        m_parent->m_children.push_back(this);
}

Window::~Window()
{
    liveWindows().erase(this);
    if (m_parent)
        std::erase(m_parent->m_children, this);
}

Window* Window::fromHandle(HWND handle)
{
    // The cast alone reads no memory: the address is only compared with the live ones.
    auto* window = reinterpret_cast<Window*>(handle);
    return liveWindows().contains(window) ? window : nullptr;
}

Window* windowOf(HWND handle, const char* function)
{
    Window* window = Window::fromHandle(handle);
    if (!window)
        refuse(function, "no such window");
    return window;
}

void Window::bindWidget(QWidget* widget)
{
    widget->setProperty(windowProperty, QVariant::fromValue(reinterpret_cast<quintptr>(this)));
}

Window* Window::fromWidget(const QWidget* widget)
{
    // The nearest widget with the property decides. Its value goes through fromHandle(), so a
    // widget that outlives its window yields null. A null widget skips the loop.
    for (; widget; widget = widget->parentWidget()) {
        const QVariant property = widget->property(windowProperty);
        if (property.isValid())
            return fromHandle(reinterpret_cast<HWND>(property.value<quintptr>()));
    }
    return nullptr;
}

WNDPROC Window::setWindowProc(WNDPROC windowProc)
{
    return std::exchange(m_windowProc, windowProc);
}

LRESULT Window::send(UINT message, WPARAM wParam, LPARAM lParam)
{
    return m_windowProc(handle(), message, wParam, lParam);
}

LRESULT CALLBACK Window::classProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* window = fromHandle(handle);
    return window ? window->defaultProc(message, wParam, lParam) : 0;
}

LRESULT Window::defaultProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETTEXT:
        setText(lParam ? QString::fromUtf16(reinterpret_cast<LPCWSTR>(lParam)) : QString());
        return TRUE;
    case WM_GETTEXTLENGTH:
        return text().size();
    case WM_GETTEXT: {
        const QString current = text();
        const auto bufferMax = static_cast<qsizetype>(wParam);
        auto* buffer = reinterpret_cast<WCHAR*>(lParam);
        if (!buffer || bufferMax <= 0)
            return 0;
        // The buffer size counts the terminator: a text of 5 characters in a buffer of 4 gives 3
        // characters, a zero and the result 3.
        const qsizetype copied = std::min(current.size(), bufferMax - 1);
        std::copy_n(current.utf16(), copied, buffer);
        buffer[copied] = 0;
        return copied;
    }
    default:
        return 0;
    }
}

void Window::notifyParent(WORD code)
{
    // The parent handles this before send() returns and may destroy this window, so no member is
    // used afterwards.
    if (m_parent)
        m_parent->send(WM_COMMAND, MAKEWPARAM(m_id, code), reinterpret_cast<LPARAM>(handle()));
}

void Window::destroy(Window* window)
{
    if (window->m_destroying)
        return;
    // Set before the first message, so that a handler that destroys the window again returns at
    // once instead of deleting it twice.
    window->m_destroying = true;
    window->send(WM_DESTROY, 0, 0);
    // A copy, because each child's destructor takes it out of m_children. It is made after
    // WM_DESTROY, so it reflects what that handler did to the children.
    const std::vector<Window*> children = window->m_children;
    for (Window* child : children)
        destroy(child);
    window->send(WM_NCDESTROY, 0, 0);
    delete window;
}

} // namespace wce
