// A dialog made from a template: its frame, its controls, the dialog
// procedure its messages go to first, and what the dialog manager does with
// the rest (Enter, Escape, the caption's buttons, the icon).
#pragma once

#include "dialog_template.h"
#include "window.h"

#include <memory>

class QEventLoop;
class QObject;

namespace wce
{

class Frame;

class DialogWindow : public Window
{
public:
    static DialogWindow* create(const DialogTemplate& dialogTemplate, Window* owner,
                                DLGPROC dialogProc, LPARAM initParam);
    static DialogWindow* fromHandle(HWND handle);
    ~DialogWindow() override;

    QWidget* widget() const override;
    QWidget* client() const override;
    LRESULT defaultProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    QString text() const override;
    void setText(const QString& text) override;

    void end(INT_PTR result);
    bool hasEnded() const { return m_ended; }
    INT_PTR result() const { return m_result; }
    void runModalLoop();

    // Enter and Escape as the dialog manager turns them into commands.
    bool handleKey(int key);

private:
    DialogWindow(const DialogTemplate& dialogTemplate, Window* owner, DLGPROC dialogProc);
    bool createControls(const DialogTemplate& dialogTemplate);
    Window* firstTabStop() const;
    void open(LPARAM initParam);
    LRESULT setIcon(WPARAM size, HICON icon);

    Frame* m_frame;
    std::unique_ptr<QObject> m_keyFilter;
    DLGPROC m_dialogProc;
    HICON m_icons[2] = {nullptr, nullptr};
    bool m_ended = false;
    INT_PTR m_result = 0;
    QEventLoop* m_modalLoop = nullptr;
};

} // namespace wce
