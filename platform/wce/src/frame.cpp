/*
 * Lays out a borderless top-level window as a caption above a client area, inset by the border
 * that the paint handler draws. Clicks on the caption's buttons and a close from the window
 * manager end in two callbacks that the creator sets. The frame never closes or hides itself, so
 * ending the window is the callback's work.
 */
#include "frame.h"

#include "caption_bar.h"
#include "frame_accessible.h"

#include <QCloseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace wce
{

Frame::Frame(bool hasOkButton, QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint)
{
    installFrameAccessibility();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(borderWidth, borderWidth, borderWidth, borderWidth);
    layout->setSpacing(0);
    m_caption = new CaptionBar(hasOkButton, this);
    m_client = new QWidget(this);
    m_client->setAutoFillBackground(true);
    layout->addWidget(m_caption);
    layout->addWidget(m_client, 1);
    // The callback is read at the click, so it may be set after construction; an unset one is
    // ignored.
    m_caption->onOkClicked = [this] {
        if (onOkClicked)
            onOkClicked();
    };
    m_caption->onCloseClicked = [this] {
        if (onCloseRequested)
            onCloseRequested();
    };
}

// With the 3-pixel border, a 200x100 client under a 20-pixel caption gives 206x126.
QSize Frame::outerSize(const QSize& client, int captionHeight)
{
    return {client.width() + 2 * borderWidth, client.height() + captionHeight + 2 * borderWidth};
}

void Frame::setClientSize(const QSize& size)
{
    m_client->setFixedSize(size);
    setFixedSize(outerSize(size, m_caption->preferredHeight()));
}

void Frame::setCaption(const QString& caption)
{
    m_caption->setTitle(caption);
    setWindowTitle(caption);
}

QString Frame::caption() const
{
    return m_caption->title();
}

// The window manager's close (Alt+F4, a taskbar) goes the way of the caption's close button.
void Frame::closeEvent(QCloseEvent* event)
{
    event->ignore();
    if (onCloseRequested)
        onCloseRequested();
}

void Frame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::Shadow));
    // A one-pixel outline reaches past the right and bottom of its rectangle, hence the -1.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(rect().adjusted(1, 1, -2, -2));
}

} // namespace wce
