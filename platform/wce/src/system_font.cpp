/*
 * Finds the font size by trial: fitSystemFont() has outerSizeAt() measure the whole dialog, client
 * area, caption and border, at one point size after another, and makes the first size that fits
 * the application's font.
 */
#include "system_font.h"

#include "caption_bar.h"
#include "dialog_units.h"
#include "frame.h"

#include <QApplication>

namespace wce
{

namespace
{

QSize outerSizeAt(qreal pointSize, const DialogTemplate& dialogTemplate)
{
    const QFont font = systemFont(pointSize);
    const QFont templateFont = dialogFont(dialogTemplate.faceName, dialogTemplate.pointSize, font);
    const QSize client =
        dialogUnitsToPixels(baseUnitsOf(templateFont), 0, 0, dialogTemplate.cx, dialogTemplate.cy)
            .size();
    // A dialog narrower than its caption needs is as wide as the caption.
    const int width =
        std::max(client.width(), CaptionBar::widthFor(font, dialogTemplate.caption,
                                                      dialogTemplate.exStyle & WS_EX_CAPTIONOKBTN));
    return Frame::outerSize(QSize(width, client.height()), CaptionBar::heightFor(font));
}

} // namespace

bool isSystemFace(const QString& faceName)
{
    return faceName.isEmpty() ||
           faceName.compare(QLatin1String("System"), Qt::CaseInsensitive) == 0;
}

QFont systemFont(qreal pointSize)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(pointSize);
    return font;
}

void fitSystemFont(const DialogTemplate& dialogTemplate, const QSize& area)
{
    // Tries 8, 7.5, 7 and 6.5 points in turn; 6 is taken untried, since the loop ends there
    // whether the dialog fits or not.
    qreal pointSize = normalSystemPointSize;
    while (pointSize > smallestSystemPointSize &&
           !QRect(QPoint(), area).contains(QRect(QPoint(), outerSizeAt(pointSize, dialogTemplate))))
        pointSize -= 0.5;
    QApplication::setFont(systemFont(pointSize));
}

} // namespace wce
