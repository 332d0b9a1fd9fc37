// The top-level window of a dialog or message box. It has no frame from the
// window manager: it draws its own border and a caption with the title, the
// OK button when asked for and the close button, as on the controller.
#pragma once

#include <QAccessible>
#include <QWidget>
#include <functional>

namespace wce
{

class CaptionBar;

class Frame : public QWidget
{
public:
    static constexpr int borderWidth = 3;

    Frame(bool hasOkButton, QWidget* owner);

    // The size of a frame around a client area of this size, under a caption this high.
    static QSize outerSize(const QSize& client, int captionHeight);

    QWidget* client() const { return m_client; }
    void setClientSize(const QSize& size);
    void setCaption(const QString& caption);
    QString caption() const;
    // The role a screen reader reports: a dialog's unless set otherwise.
    QAccessible::Role accessibleRole() const { return m_accessibleRole; }
    void setAccessibleRole(QAccessible::Role role) { m_accessibleRole = role; }

    std::function<void()> onOkClicked;
    std::function<void()> onCloseRequested;

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    CaptionBar* m_caption;
    QWidget* m_client;
    QAccessible::Role m_accessibleRole = QAccessible::Dialog;
};

} // namespace wce
