/*
 * Backs a button control with a QPushButton, whose clicked signal is passed to notifyParent as
 * BN_CLICKED, whether the user or click() caused it.
 */
#include "button.h"

#include <QPushButton>

namespace wce
{

Button::Button(DWORD style, DWORD exStyle, int id, Window* parent)
    : Control(style, exStyle, id, parent, new QPushButton(parent->client()))
{
    // Qt makes buttons inside a QDialog auto-default, which would let Enter click them.
    button()->setAutoDefault(false);
    button()->setDefault(false);
    QObject::connect(button(), &QPushButton::clicked, [this] { notifyParent(BN_CLICKED); });
}

QPushButton* Button::button() const
{
    return static_cast<QPushButton*>(widget());
}

QString Button::text() const
{
    return button()->text();
}

void Button::setText(const QString& text)
{
    button()->setText(text);
}

void Button::click()
{
    button()->click();
}

} // namespace wce
