// The predefined control classes of dialog templates, each a Qt widget.
#pragma once

#include "window.h"

#include <QString>

namespace wce
{

class Control : public Window
{
public:
    Control(DWORD style, DWORD exStyle, int id, Window* parent, QWidget* widget);
    ~Control() override;

    QWidget* widget() const override { return m_widget; }

    // Makes the control for a class atom of a dialog template; null when the
    // class is unknown, as creating a window of an unregistered class fails.
    static Control* create(WORD classAtom, const QString& className, DWORD style, DWORD exStyle,
                           int id, Window* parent, const QString& text);
    static bool isKnownClass(WORD classAtom, const QString& className);

private:
    QWidget* m_widget;
};

} // namespace wce
