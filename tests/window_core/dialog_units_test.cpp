// Dialog units to pixels as the dialog manager converts them: each coordinate times its base
// unit, over 4 across and 8 down, rounded to the nearest pixel with halves away from zero.
#include "dialog_units.h"

#include <gtest/gtest.h>

namespace
{

TEST(DialogUnits, RoundToTheNearestPixelWithHalvesAwayFromZero)
{
    struct Case {
        wce::BaseUnits units;
        int x, y, cx, cy;
        QRect pixels;
    };
    const Case cases[] = {
        // 1.5, 6.5, 4.5 and 3.25 pixels.
        {{6, 13}, 1, 4, 3, 2, QRect(2, 7, 5, 3)},
        // -1.5 and -6.5 pixels; 1.625 pixels.
        {{6, 13}, -1, -4, 2, 1, QRect(-2, -7, 3, 2)},
        // 3.5 and 10.5 pixels.
        {{7, 16}, 2, 1, 6, 1, QRect(4, 2, 11, 2)},
        // Whole pixels.
        {{8, 16}, 4, 8, 12, 4, QRect(8, 16, 24, 8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.cx << "x" << c.cy
                                        << " in units " << c.units.x << "x" << c.units.y);
        EXPECT_EQ(wce::dialogUnitsToPixels(c.units, c.x, c.y, c.cx, c.cy), c.pixels);
    }
}

} // namespace
