#include "dialog_units.h"

#include <QFontMetrics>

namespace wce
{

namespace
{

// "System" is the controller's own face; DejaVu Sans is on every Debian machine.
QString resolvedFace(const QString& faceName)
{
    if (faceName.isEmpty() || faceName.compare(QLatin1String("System"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("DejaVu Sans");
    return faceName;
}

int mulDiv(int number, int numerator, int denominator)
{
    const long long product = static_cast<long long>(number) * numerator;
    const long long half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator
                                         : (product - half) / denominator);
}

} // namespace

QFont dialogFont(const QString& faceName, int pointSize)
{
    QFont font(resolvedFace(faceName));
    font.setPointSize(pointSize > 0 ? pointSize : 8);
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
