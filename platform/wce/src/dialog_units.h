// Dialog units: a quarter of the dialog font's average character width
// across, an eighth of its height down, measured the way the dialog manager
// measures them.
#pragma once

#include <QFont>
#include <QRect>

namespace wce
{

struct BaseUnits {
    int x;
    int y;
};

// The font of a template's controls, given the system font of the moment.
QFont dialogFont(const QString& faceName, int pointSize, const QFont& system);
BaseUnits baseUnitsOf(const QFont& font);
QRect dialogUnitsToPixels(const BaseUnits& units, int x, int y, int cx, int cy);

} // namespace wce
