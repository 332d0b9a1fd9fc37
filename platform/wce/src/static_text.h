#pragma once

#include "control.h"

class QLabel;

namespace wce
{

// A label. It never takes the focus.
class StaticText : public Control
{
public:
    StaticText(DWORD style, DWORD exStyle, int id, Window* parent);

    QString text() const override;
    void setText(const QString& text) override;

private:
    QLabel* label() const;
};

} // namespace wce
