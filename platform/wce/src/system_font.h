// The system font: DejaVu Sans in place of the controller's, the font of captions and
// message boxes and of every template in the "System" face. Its size follows the screen, as
// the controller's does: the largest size up to its normal one at which a dialog fits.
#pragma once

#include "dialog_template.h"

#include <QFont>
#include <QSize>

namespace wce
{

constexpr qreal normalSystemPointSize = 8;
// Below this, DejaVu Sans is no longer legible on a panel of 96 dots an inch.
constexpr qreal smallestSystemPointSize = 6;

bool isSystemFace(const QString& faceName);
QFont systemFont(qreal pointSize = normalSystemPointSize);

// Makes the system font the largest size, from the normal one down to the smallest in half
// points, at which a dialog of this template, with its border and caption, fits the area;
// the smallest where none fits.
void fitSystemFont(const DialogTemplate& dialogTemplate, const QSize& area);

} // namespace wce
