#pragma once

#include "control.h"

class QPushButton;

namespace wce
{

// A push button. It is never a default button: Enter belongs to the dialog.
class Button : public Control
{
public:
    Button(DWORD style, DWORD exStyle, int id, Window* parent);

    QString text() const override;
    void setText(const QString& text) override;
    void click();

private:
    QPushButton* button() const;
};

} // namespace wce
