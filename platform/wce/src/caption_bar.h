#pragma once

#include <QWidget>
#include <functional>

class QLabel;
class QToolButton;

namespace wce
{

// The caption of a frame: title, OK and close buttons; dragging it moves the window.
class CaptionBar : public QWidget
{
public:
    CaptionBar(bool hasOkButton, QWidget* parent);

    void setTitle(const QString& title);
    QString title() const;
    int preferredHeight() const;

    // The height of a caption in this font, and the least width that shows its title and
    // buttons whole.
    static int heightFor(const QFont& font);
    static int widthFor(const QFont& font, const QString& title, bool hasOkButton);

    std::function<void()> onOkClicked;
    std::function<void()> onCloseClicked;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QToolButton* makeButton(const QString& text, const QString& accessibleName, const char* name);

    QLabel* m_title;
    QPoint m_dragOffset;
    bool m_dragging = false;
};

} // namespace wce
