// "Read AI" worked through the dialog: how the typed numbers reach the library, how the
// value read is shown, and what a failed read leaves.
#include "AiReadDlg.h"
#include "dialog_test.h"
#include "journal.h"
#include "pacsdk_stand_in.h"
#include "scripted_user.h"

#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

namespace
{

using namespace harness;

class ReadAi : public DialogTest
{
};

std::vector<std::string> readCalls()
{
    std::vector<std::string> reads;
    for (const std::string& event : journal()) {
        if (event.starts_with("pac_ReadAI("))
            reads.push_back(event);
    }
    return reads;
}

std::string readCall(int slot, int channel, int total)
{
    return "pac_ReadAI(H, " + std::to_string(slot) + ", " + std::to_string(channel) + ", " +
           std::to_string(total) + ")";
}

// The handle's number is another test's concern; here only the numbers count.
std::vector<std::string> withoutHandleNumbers(std::vector<std::string> calls)
{
    for (std::string& call : calls)
        call.erase(call.find('H') + 1, call.find(',') - call.find('H') - 1);
    return calls;
}

struct Typed {
    QString text;
    int passed;
};

// Parsed as atoi does, from at most the first 15 bytes of the text; a number beyond the
// 32-bit range is taken as the nearest 32-bit value; a character with no one-byte form ends
// the text; then the low 16 bits go to the library as a signed number.
const Typed typedNumbers[] = {
    {"12", 12},
    {" -3", -3},
    {"3.7", 3},
    {"5x", 5},
    {"", 0},
    {"abc", 0},
    {"+7", 7},
    {"3,7", 3},
    {"00000000000042", 42},
    {"000000000000042", 42},
    {"0000000000000042", 4},
    {"123456789012345678", -1},
    {"2147483647", -1},
    {"2147483648", -1},
    {"4294967296", -1},
    {"-2147483648", 0},
    {"-2147483649", 0},
    {"-4294967297", 0},
    {"4\u20AC5", 4},
    {"\u20AC5", 0},
    {"12\u00E9", 12},
    {"\u0663", 0},
    {"32767", 32767},
    {"32768", -32768},
    {"65535", -1},
    {"65536", 0},
    {"100000", -31072},
    {"-32768", -32768},
    {"-32769", 32767},
};

TEST_F(ReadAi, TypedNumbersReachTheLibraryAsParsedAndReduced)
{
    std::vector<std::string> expected;
    CAiReadDlg dlg;
    runModal(dlg, {step("read with each typed number", [&] {
                 for (const Typed& typed : typedNumbers) {
                     typeInto(dlg.m_hWnd, IDC_CHANNEL, typed.text);
                     typeInto(dlg.m_hWnd, IDC_TOTAL_CHANNELS, "8");
                     click(controlWidget(dlg.m_hWnd, IDC_READ_AI));
                     expected.push_back(readCall(0, typed.passed, 8));
                     typeInto(dlg.m_hWnd, IDC_CHANNEL, "1");
                     typeInto(dlg.m_hWnd, IDC_TOTAL_CHANNELS, typed.text);
                     click(controlWidget(dlg.m_hWnd, IDC_READ_AI));
                     expected.push_back(readCall(0, 1, typed.passed));
                 }
                 press(Qt::Key_Escape);
             })});
    const std::vector<std::string> reads = withoutHandleNumbers(readCalls());
    ASSERT_EQ(reads.size(), expected.size());
    for (size_t i = 0; i < reads.size(); ++i) {
        EXPECT_EQ(reads[i], expected[i]) << "typed \"" << typedNumbers[i / 2].text.toStdString()
                                         << "\" into " << (i % 2 ? "total channels" : "channel");
    }
}

// The fields are read only through the 16-byte buffer, whatever their length.
TEST_F(ReadAi, HundredThousandCharacterFieldsReadSafely)
{
    const QString digits(100000, u'7');
    const QString euros(100000, u'\u20AC');
    CAiReadDlg dlg;
    runModal(dlg, {step("read with long fields", [&] {
                 pasteInto(dlg.m_hWnd, IDC_CHANNEL, digits);
                 pasteInto(dlg.m_hWnd, IDC_TOTAL_CHANNELS, euros);
                 click(controlWidget(dlg.m_hWnd, IDC_READ_AI));
                 pasteInto(dlg.m_hWnd, IDC_CHANNEL, euros);
                 pasteInto(dlg.m_hWnd, IDC_TOTAL_CHANNELS, digits);
                 click(controlWidget(dlg.m_hWnd, IDC_READ_AI));
                 EXPECT_EQ(dlg.m_strChannel.GetLength(), 100000);
                 press(Qt::Key_Escape);
             })});
    EXPECT_EQ(withoutHandleNumbers(readCalls()),
              (std::vector<std::string>{readCall(0, -1, 0), readCall(0, 0, -1)}));
}

struct Shown {
    float value;
    const char* text;
};

// "%f" of the value, whole: eight digits before the point fit the program's 16-byte buffer
// of old, longer texts are shown in full all the same.
const Shown shownValues[] = {
    {0.0f, "0.000000"},
    {1.5f, "1.500000"},
    {-0.25f, "-0.250000"},
    {-32768.0f, "-32768.000000"},
    {-1234567.5f, "-1234567.500000"},
    {12345678.0f, "12345678.000000"},
    {-1234567.0f, "-1234567.000000"},
    {123456792.0f, "123456792.000000"},
    {-12345678.0f, "-12345678.000000"},
    {1e9f, "1000000000.000000"},
    {FLT_MAX, "340282346638528859811704183484516925440.000000"},
    {NAN, "nan"},
    {-NAN, "-nan"},
    {INFINITY, "inf"},
    {-INFINITY, "-inf"},
};

// How dark each column of a picture is against its background, from the first column with
// any ink on: the shape of a line of text as a person reads it, left to right.
std::vector<int> inkColumns(const QImage& picture, QRgb background)
{
    std::vector<int> columns;
    for (int x = 0; x < picture.width(); ++x) {
        int ink = 0;
        for (int y = 0; y < picture.height(); ++y)
            ink += std::max(0, qGray(background) - qGray(picture.pixel(x, y)));
        if (ink > 0 || !columns.empty())
            columns.push_back(ink);
    }
    return columns;
}

// What the field shows inside its frame, against the text drawn from its first character in
// the field's font and colours: the field's ink must begin as the text's does.
void expectShownFromItsStart(QLineEdit* field, const QString& text)
{
    const int frame = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 1;
    const QImage shown =
        field->grab(field->rect().adjusted(frame, frame, -frame, -frame)).toImage();
    const QRgb background = shown.pixel(0, 0);
    QImage drawn(QFontMetrics(field->font()).horizontalAdvance(text) + 8, shown.height(),
                 QImage::Format_RGB32);
    drawn.fill(background);
    {
        QPainter painter(&drawn);
        painter.setFont(field->font());
        painter.setPen(field->palette().color(QPalette::Text));
        painter.drawText(drawn.rect().adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
    }
    const std::vector<int> shownInk = inkColumns(shown, background);
    std::vector<int> drawnInk = inkColumns(drawn, background);
    // The field cuts the text at its right edge.
    const size_t compared = std::min(shownInk.size(), drawnInk.size()) - 2;
    ASSERT_GT(compared, 4u) << "the field shows no text";
    EXPECT_EQ(std::vector<int>(shownInk.begin(), shownInk.begin() + compared),
              std::vector<int>(drawnInk.begin(), drawnInk.begin() + compared));
}

TEST_F(ReadAi, ShowsTheValueWithSixDecimals)
{
    for (const Shown& shown : shownValues) {
        SCOPED_TRACE(shown.text);
        startCase();
        pacsdkScript().value = shown.value;
        CAiReadDlg dlg;
        runModal(dlg, {step("read", [&] {
                     typeInto(dlg.m_hWnd, IDC_CHANNEL, "3");
                     click(controlWidget(dlg.m_hWnd, IDC_READ_AI));
                     EXPECT_EQ(windowText(GetDlgItem(dlg.m_hWnd, IDC_AI_VALUE)), shown.text);
                     EXPECT_EQ(QString::fromUtf16(dlg.m_strAiValue), shown.text);
                     // The other fields show again what was read from them.
                     EXPECT_EQ(windowText(GetDlgItem(dlg.m_hWnd, IDC_CHANNEL)), "3");
                     EXPECT_EQ(windowText(GetDlgItem(dlg.m_hWnd, IDC_TOTAL_CHANNELS)), "8");
                     // The value shows from its sign on, with the caret before it; the typed
                     // channel keeps its caret after what was typed.
                     auto* value = static_cast<QLineEdit*>(controlWidget(dlg.m_hWnd, IDC_AI_VALUE));
                     expectShownFromItsStart(value, shown.text);
                     EXPECT_EQ(value->cursorPosition(), 0);
                     EXPECT_EQ(static_cast<QLineEdit*>(controlWidget(dlg.m_hWnd, IDC_CHANNEL))
                                   ->cursorPosition(),
                               1);
                     press(Qt::Key_Escape);
                 })});
    }
}

TEST_F(ReadAi, FailedReadKeepsTheValueField)
{
    QString afterFirstFailure, afterSuccess, afterSecondFailure;
    const auto valueText = [](CAiReadDlg& dlg) {
        return windowText(GetDlgItem(dlg.m_hWnd, IDC_AI_VALUE));
    };
    CAiReadDlg dlg;
    runModal(dlg, {step("fail",
                        [&] {
                            pacsdkScript().readSucceeds = false;
                            pacsdkScript().value = 9.0f;
                            click(controlWidget(dlg.m_hWnd, IDC_READ_AI));
                        }),
                   onMessageBox("dismiss", dismissWithOk),
                   step("succeed",
                        [&] {
                            afterFirstFailure = valueText(dlg);
                            EXPECT_EQ(QString::fromUtf16(dlg.m_strAiValue), "0.0");
                            pacsdkScript().readSucceeds = true;
                            pacsdkScript().value = 2.5f;
                            click(controlWidget(dlg.m_hWnd, IDC_READ_AI));
                            afterSuccess = valueText(dlg);
                            pacsdkScript().readSucceeds = false;
                            click(controlWidget(dlg.m_hWnd, IDC_READ_AI));
                        }),
                   onMessageBox("dismiss again", dismissWithOk), step("close", [&] {
                       afterSecondFailure = valueText(dlg);
                       press(Qt::Key_Escape);
                   })});
    EXPECT_EQ(afterFirstFailure, "0.0");
    EXPECT_EQ(afterSuccess, "2.500000");
    EXPECT_EQ(afterSecondFailure, "2.500000");
}

} // namespace
