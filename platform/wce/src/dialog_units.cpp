#include "dialog_units.h"

#include "system_font.h"

#include <QFontMetrics>

namespace wce
{

namespace
{

int mulDiv(int number, int numerator, int denominator)
{
    const long long product = static_cast<long long>(number) * numerator;
    const long long half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator
                                         : (product - half) / denominator);
}

} // namespace

// A template in the system face takes the system font, in proportion to the size the system
// font has now; any other face keeps its size.
QFont dialogFont(const QString& faceName, int pointSize, const QFont& system)
{
    const qreal size = pointSize > 0 ? pointSize : normalSystemPointSize;
    if (!isSystemFace(faceName)) {
        QFont font(faceName);
        font.setPointSizeF(size);
        return font;
    }
    QFont font = system;
    font.setPointSizeF(system.pointSizeF() * size / normalSystemPointSize);
    return font;
}

BaseUnits baseUnitsOf(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return {(width / 26 + 1) / 2, metrics.height()};
}

QRect dialogUnitsToPixels(const BaseUnits& units, int x, int y, int cx, int cy)
{
    return QRect(mulDiv(x, units.x, 4), mulDiv(y, units.y, 8), mulDiv(cx, units.x, 4),
                 mulDiv(cy, units.y, 8));
}

} // namespace wce
