#pragma once

#include "control.h"

class QLineEdit;

namespace wce
{

// A single-line edit field; ES_READONLY keeps it focusable but not typeable, and draws it
// on the dialog's face colour.
class Edit : public Control
{
public:
    Edit(DWORD style, DWORD exStyle, int id, Window* parent);

    QString text() const override;
    void setText(const QString& text) override;

private:
    void drawOnTheFaceColour();
    QLineEdit* lineEdit() const;
};

} // namespace wce
