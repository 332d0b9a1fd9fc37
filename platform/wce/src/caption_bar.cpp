#include "caption_bar.h"

#include <wce/qt_bridge.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QWindow>

namespace wce
{

namespace
{

const QColor captionStart(0x00, 0x00, 0x80);
const QColor captionEnd(0x10, 0x84, 0xD0);
constexpr QMargins captionMargins(4, 2, 2, 2);
constexpr int captionSpacing = 2;

int buttonSide(int captionHeight)
{
    return captionHeight - 4;
}

QFont titleFontOf(QFont font)
{
    font.setBold(true);
    return font;
}

} // namespace

CaptionBar::CaptionBar(bool hasOkButton, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(captionMargins);
    layout->setSpacing(captionSpacing);
    m_title = new QLabel(this);
    m_title->setObjectName(QLatin1String(objectName::captionTitle));
    m_title->setFont(titleFontOf(m_title->font()));
    QPalette titlePalette = m_title->palette();
    titlePalette.setColor(QPalette::WindowText, Qt::white);
    m_title->setPalette(titlePalette);
    layout->addWidget(m_title, 1);
    if (hasOkButton) {
        QToolButton* ok =
            makeButton(QStringLiteral("OK"), QStringLiteral("OK"), objectName::captionOk);
        connect(ok, &QToolButton::clicked, this, [this] {
            if (onOkClicked)
                onOkClicked();
        });
    }
    QToolButton* close =
        makeButton(QStringLiteral("\u00D7"), QStringLiteral("Close"), objectName::captionClose);
    connect(close, &QToolButton::clicked, this, [this] {
        if (onCloseClicked)
            onCloseClicked();
    });
    setFixedHeight(preferredHeight());
}

// The close button shows a cross, which a screen reader would read as a letter: it is
// named by what it does.
QToolButton* CaptionBar::makeButton(const QString& text, const QString& accessibleName,
                                    const char* name)
{
    auto* button = new QToolButton(this);
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setAccessibleName(accessibleName);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRaise(false);
    const int side = buttonSide(preferredHeight());
    button->setFixedSize(text.size() > 1 ? side + side / 2 : side, side);
    layout()->addWidget(button);
    return button;
}

int CaptionBar::preferredHeight() const
{
    return heightFor(font());
}

int CaptionBar::heightFor(const QFont& font)
{
    return std::max(22, QFontMetrics(font).height() + 10);
}

// The title's text, then the OK button, half as wide again as it is high, and the close
// button, square.
int CaptionBar::widthFor(const QFont& font, const QString& title, bool hasOkButton)
{
    const int side = buttonSide(heightFor(font));
    int width = captionMargins.left() + QFontMetrics(titleFontOf(font)).horizontalAdvance(title) +
                captionSpacing + side + captionMargins.right();
    if (hasOkButton)
        width += side + side / 2 + captionSpacing;
    return width;
}

void CaptionBar::setTitle(const QString& title)
{
    m_title->setText(title);
}

QString CaptionBar::title() const
{
    return m_title->text();
}

void CaptionBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QLinearGradient gradient(rect().topLeft(), rect().topRight());
    gradient.setColorAt(0, captionStart);
    gradient.setColorAt(1, captionEnd);
    painter.fillRect(rect(), gradient);
}

// Where a window manager or compositor places the windows (X11, Wayland), it moves the window
// too, as with its own caption; Wayland ignores a window moving itself. Platforms without one
// (offscreen, vnc, linuxfb) refuse the system move, and the caption moves the window itself.
void CaptionBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (QWindow* shown = window()->windowHandle(); shown && shown->startSystemMove())
        return;
    m_dragging = true;
    m_dragOffset = event->globalPosition().toPoint() - window()->pos();
}

void CaptionBar::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging)
        window()->move(event->globalPosition().toPoint() - m_dragOffset);
}

void CaptionBar::mouseReleaseEvent(QMouseEvent*)
{
    m_dragging = false;
}

} // namespace wce
