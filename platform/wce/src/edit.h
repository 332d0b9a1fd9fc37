#pragma once

#include "control.h"

class QLineEdit;

namespace wce
{

// A single-line edit field; ES_READONLY keeps it focusable but not typeable.
class Edit : public Control
{
public:
    Edit(DWORD style, DWORD exStyle, int id, Window* parent);

    QString text() const override;
    void setText(const QString& text) override;

private:
    QLineEdit* lineEdit() const;
};

} // namespace wce
