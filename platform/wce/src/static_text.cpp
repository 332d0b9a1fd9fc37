/*
 * Shows a fixed text in a QLabel made inside the parent's client widget: the style picks the
 * alignment once, at construction, and reading or setting the text goes straight to the label.
 */
#include "static_text.h"

#include <QLabel>

namespace wce
{

namespace
{

Qt::Alignment alignmentFor(DWORD style)
{
    switch (style & SS_TYPEMASK) {
    case SS_CENTER:
        return Qt::AlignHCenter | Qt::AlignTop;
    case SS_RIGHT:
        return Qt::AlignRight | Qt::AlignTop;
    default:
        return Qt::AlignLeft | Qt::AlignTop;
    }
}

} // namespace

StaticText::StaticText(DWORD style, DWORD exStyle, int id, Window* parent)
    : Control(style, exStyle, id, parent, new QLabel(parent->client()))
{
    label()->setFocusPolicy(Qt::NoFocus);
    label()->setAlignment(alignmentFor(style));
    // Left to itself, QLabel guesses the format and would show a text that holds tags as rich
    // text.
    label()->setTextFormat(Qt::PlainText);
}

QLabel* StaticText::label() const
{
    return static_cast<QLabel*>(widget());
}

QString StaticText::text() const
{
    return label()->text();
}

void StaticText::setText(const QString& text)
{
    label()->setText(text);
}

} // namespace wce
