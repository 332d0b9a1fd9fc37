/*
 * Makes the controls of a dialog from a fixed table that pairs each predefined class with a
 * function constructing it. The check for a known class and the creation use the same match, so a
 * class that passes the first is found by the second. The base constructor then applies the style
 * bits that all controls share to the Qt widget.
 */
#include "control.h"

#include "button.h"
#include "combo_box.h"
#include "edit.h"
#include "static_text.h"

#include <QWidget>
#include <algorithm>
#include <iterator>

namespace wce
{

namespace
{

using Factory = Control* (*)(DWORD style, DWORD exStyle, int id, Window* parent);

template <typename ControlType> Control* make(DWORD style, DWORD exStyle, int id, Window* parent)
{
    return new ControlType(style, exStyle, id, parent);
}

struct ClassEntry {
    WORD atom;
    const char* name;
    Factory factory;
};

// A template names a predefined class by its atom or by its name.
const ClassEntry predefinedClasses[] = {
    {0x0080, "Button", make<Button>},
    {0x0081, "Edit", make<Edit>},
    {0x0082, "Static", make<StaticText>},
    {0x0085, "ComboBox", make<ComboBox>},
};

// An atom other than zero decides alone; the name counts only without one, so atom 0 with "EDIT"
// finds the entry "Edit".
bool matches(const ClassEntry& entry, WORD classAtom, const QString& className)
{
    if (classAtom != 0)
        return entry.atom == classAtom;
    return className.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0;
}

Qt::FocusPolicy focusPolicyFor(DWORD style)
{
    // Without WS_TABSTOP the Tab key passes the control by, but a click still focuses it.
    return (style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus;
}

} // namespace

Control::Control(DWORD style, DWORD exStyle, int id, Window* parent, QWidget* widget)
    : Window(style, exStyle, id, parent), m_widget(widget)
{
    bindWidget(m_widget);
    m_widget->setFocusPolicy(focusPolicyFor(style));
    m_widget->setEnabled(!(style & WS_DISABLED));
    // Hiding explicitly matters: Qt shows a child along with its parent unless the child was
    // hidden by a call.
    m_widget->setVisible(style & WS_VISIBLE);
}

Control::~Control()
{
    // The widget may also be a Qt child of the parent's client, as a combo box's is, so the
    // control must go before that client does, or the widget would be deleted twice.
    delete m_widget;
}

bool Control::isKnownClass(WORD classAtom, const QString& className)
{
    return std::any_of(
        std::begin(predefinedClasses), std::end(predefinedClasses),
        [&](const ClassEntry& entry) { return matches(entry, classAtom, className); });
}

Control* Control::create(WORD classAtom, const QString& className, DWORD style, DWORD exStyle,
                         int id, Window* parent, const QString& text)
{
    for (const ClassEntry& entry : predefinedClasses) {
        if (matches(entry, classAtom, className)) {
            Control* control = entry.factory(style, exStyle, id, parent);
            control->setText(text);
            return control;
        }
    }
    return nullptr;
}

} // namespace wce
