#include "edit.h"

#include <QLineEdit>
#include <limits>

namespace wce
{

namespace
{

Qt::Alignment alignmentFor(DWORD style)
{
    if (style & ES_CENTER)
        return Qt::AlignHCenter | Qt::AlignVCenter;
    if (style & ES_RIGHT)
        return Qt::AlignRight | Qt::AlignVCenter;
    return Qt::AlignLeft | Qt::AlignVCenter;
}

} // namespace

Edit::Edit(DWORD style, DWORD exStyle, int id, Window* parent)
    : Control(style, exStyle, id, parent, new QLineEdit(parent->client()))
{
    // An edit field holds text of any length, not Qt's default 32767 characters.
    lineEdit()->setMaxLength(std::numeric_limits<int>::max());
    lineEdit()->setReadOnly(style & ES_READONLY);
    lineEdit()->setFrame(style & WS_BORDER);
    lineEdit()->setAlignment(alignmentFor(style));
    if (style & ES_READONLY)
        drawOnTheFaceColour();
    QObject::connect(lineEdit(), &QLineEdit::textChanged, [this] { notifyParent(EN_CHANGE); });
}

// A read-only field is drawn on the dialog's face colour, not the window colour of the
// fields that take typing, so that it does not look typeable.
void Edit::drawOnTheFaceColour()
{
    QPalette palette = lineEdit()->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    lineEdit()->setPalette(palette);
}

QLineEdit* Edit::lineEdit() const
{
    return static_cast<QLineEdit*>(widget());
}

QString Edit::text() const
{
    return lineEdit()->text();
}

// A text the program sets shows from its first character with the caret before it, as
// WM_SETTEXT leaves a single-line edit; Qt would leave the caret at its end, scrolled there,
// and a long value would lose its sign out of view. Typed text keeps the caret where it is.
void Edit::setText(const QString& text)
{
    lineEdit()->setText(text);
    lineEdit()->setCursorPosition(0);
}

} // namespace wce
