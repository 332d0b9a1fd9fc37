// Fonts: a template's font is its controls', and its dialog units are that font's; the
// caption keeps the system font, as every window's caption on the controller does.
#include "dialog_test.h"
#include "resource_set.h"
#include "resources/test_resources.h"
#include "scripted_user.h"

#include <wce/qt_bridge.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>

namespace
{

using namespace harness;
namespace objectName = wce::objectName;

// Opens a dialog whose template names its own font and compares what the controls and the caption
// really use. The expected button rectangle is computed separately from the font's metrics, so a
// wrong font or a wrong unit conversion both show up.
class Fonts : public DialogTest
{
private:
    ResourceSetInUse m_fonts{wce_test_fonts_begin, wce_test_fonts_end};
};

// Dialog units as the dialog manager counts them, rounded to the nearest pixel.
QRect inPixels(const QFont& font, int x, int y, int cx, int cy)
{
    const QFontMetrics metrics(font);
    const int alphabetWidth = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The mean letter width, rounded to the nearest pixel: an alphabet 365 pixels wide gives 365 /
    // 26 = 14, then (14 + 1) / 2 = 7.
    const int averageWidth = (alphabetWidth / 26 + 1) / 2;
    const int height = metrics.height();
    // A horizontal unit is a quarter of the average width; adding 2 rounds to nearest. With width
    // 7, 13 units give (91 + 2) / 4 = 23.
    const auto across = [&](int units) { return (units * averageWidth + 2) / 4; };
    // A vertical unit is an eighth of the height, so 4 is added: with height 15, 41 units give
    // (615 + 4) / 8 = 77.
    const auto down = [&](int units) { return (units * height + 4) / 8; };
    return QRect(across(x), down(y), across(cx), down(cy));
}

TEST_F(Fonts, ControlsTakeTheTemplatesFontAndTheCaptionTheSystemFont)
{
    CDialog dlg(IDD_FONT_TEST);
    runModal(dlg, {step("look at the fonts", [&] {
                 const QFont serif(QStringLiteral("DejaVu Serif"), 12);
                 for (const int id : {IDC_FONT_LABEL, IDC_FONT_BUTTON}) {
                     SCOPED_TRACE(id);
                     const QFont font = controlWidget(dlg.m_hWnd, id)->font();
                     EXPECT_EQ(font.family(), serif.family());
                     EXPECT_EQ(font.pointSize(), 12);
                 }
                 // These four numbers are dialog units and must match the button's entry in the
                 // template.
                 EXPECT_EQ(controlWidget(dlg.m_hWnd, IDC_FONT_BUTTON)->geometry(),
                           inPixels(serif, 13, 41, 81, 17));

                 const auto* title =
                     WceWidgetFromHandle(dlg.m_hWnd)
                         ->findChild<QLabel*>(QLatin1String(objectName::captionTitle));
                 ASSERT_NE(title, nullptr);
                 EXPECT_EQ(title->text(), "fonts");
                 // A sans family at 8 points differs from the template's serif at 12, so a caption
                 // that took the template's font would fail here.
                 EXPECT_EQ(title->font().family(), QStringLiteral("DejaVu Sans"));
                 EXPECT_EQ(title->font().pointSize(), 8);
                 EXPECT_TRUE(title->font().bold());
                 EXPECT_EQ(captionButton(dlg.m_hWnd, objectName::captionOk)->font().family(),
                           QStringLiteral("DejaVu Sans"));
                 press(Qt::Key_Escape);
             })});
}

} // namespace
