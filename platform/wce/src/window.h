// A window of the window core: the handle the Win32 functions take, the
// window procedure its messages go through, and the Qt widget that shows it.
#pragma once

#include <windows.h>

#include <QString>
#include <vector>

class QWidget;

namespace wce
{

class Window
{
public:
    Window(DWORD style, DWORD exStyle, int id, Window* parent);
    virtual ~Window();

    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    HWND handle() { return reinterpret_cast<HWND>(this); }
    static Window* fromHandle(HWND handle);

    DWORD style() const { return m_style; }
    DWORD exStyle() const { return m_exStyle; }
    int id() const { return m_id; }
    Window* parent() const { return m_parent; }
    Window* owner() const { return m_owner; }
    void setOwner(Window* owner) { m_owner = owner; }
    const std::vector<Window*>& children() const { return m_children; }

    virtual QWidget* widget() const = 0;
    // Where child windows put their widgets.
    virtual QWidget* client() const { return widget(); }
    // The window whose widget is this one or holds it.
    static Window* fromWidget(const QWidget* widget);

    WNDPROC windowProc() const { return m_windowProc; }
    WNDPROC setWindowProc(WNDPROC windowProc);
    LRESULT send(UINT message, WPARAM wParam, LPARAM lParam);

    // What the window's class does with a message no subclass handled.
    virtual LRESULT defaultProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual QString text() const = 0;
    virtual void setText(const QString& text) = 0;

    // Tells the parent dialog, as WM_COMMAND, that something happened here.
    void notifyParent(WORD code);

    // Sends WM_DESTROY and WM_NCDESTROY, then deletes the window and its children.
    static void destroy(Window* window);

protected:
    void bindWidget(QWidget* widget);

private:
    static LRESULT CALLBACK classProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam);

    DWORD m_style;
    DWORD m_exStyle;
    int m_id;
    Window* m_parent;
    Window* m_owner = nullptr;
    std::vector<Window*> m_children;
    WNDPROC m_windowProc;
    bool m_destroying = false;
};

// The live window of a handle; for a stale or made-up one, null after refusing the call
// of the function named.
Window* windowOf(HWND handle, const char* function);

} // namespace wce
