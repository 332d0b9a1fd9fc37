// "Read AI All" worked through the dialog: the 33 lines on standard output, written out
// before the command returns, and nothing when the read fails.
#include "AiReadDlg.h"
#include "dialog_test.h"
#include "journal.h"
#include "output_capture.h"
#include "pacsdk_stand_in.h"
#include "scripted_user.h"

#include <string>

namespace
{

using namespace harness;
using capture::OutputCapture;

class ReadAiAll : public DialogTest
{
};

// The stand-in gives channel c the value c + 0.5; channels it left alone show 0.
std::string linesFor(int filled, int count)
{
    std::string lines;
    for (int channel = 0; channel < 32; ++channel) {
        // With filled = 3, channel 2 gives "2.500000" and channel 3 gives "0.000000".
        const std::string value =
            channel < filled ? std::to_string(channel) + ".500000" : std::string("0.000000");
        lines += "channel " + std::to_string(channel) + ", value: " + value + "\n";
    }
    // The count is printed as reported, even above 32: linesFor(32, 40) has 32 channel lines and
    // ends with 40.
    return lines + "total channel len: " + std::to_string(count) + "\n";
}

TEST_F(ReadAiAll, WritesThirtyTwoChannelLinesAndTheCount)
{
    struct Case {
        const char* what;
        int values;
        int count;
        bool emptyFields;
        std::string output;
    };
    // Values and count are set apart from each other, so the cases show that the count never
    // decides how many channel lines appear.
    const Case cases[] = {
        {"an 8-channel module", 8, 8, false, linesFor(8, 8)},
        {"no channels", 0, 0, false, linesFor(0, 0)},
        {"a module that fills the buffer", 32, 32, false, linesFor(32, 32)},
        {"more channels than the buffer", 40, 40, false, linesFor(32, 40)},
        {"empty fields", 8, 8, true, linesFor(8, 8)},
        {"a count the values do not match", 3, 16, false, linesFor(3, 16)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startCase();
        // Halves are exact in a float, so six decimals print them without rounding noise. The
        // values are appended, which relies on startCase having emptied the list.
        for (int channel = 0; channel < c.values; ++channel)
            pacsdkScript().channelValues.push_back(static_cast<float>(channel) + 0.5f);
        pacsdkScript().channelCount = c.count;
        std::string seenOnReturn;
        CAiReadDlg dlg;
        {
            OutputCapture output(stdout);
            runModal(dlg, {step("read all", [&] {
                         // Emptying both fields must change nothing: this command is expected to
                         // print the same lines as with the fields filled.
                         if (c.emptyFields) {
                             typeInto(dlg.m_hWnd, IDC_CHANNEL, "");
                             typeInto(dlg.m_hWnd, IDC_TOTAL_CHANNELS, "");
                         }
                         click(controlWidget(dlg.m_hWnd, IDC_READ_AI_ALL));
                         // Taken straight after the click, before the dialog closes. Text still
                         // held in a buffer would be missing here and turn up only in the later
                         // comparison.
                         seenOnReturn = output.written();
                         press(Qt::Key_Escape);
                     })});
            // Must stay inside this block, while the capture still exists.
            EXPECT_EQ(output.written(), seenOnReturn) << "nothing more after the command";
        }
        EXPECT_EQ(seenOnReturn, c.output);
        // The value field's string keeps its initial text, as the results go to standard output
        // alone.
        EXPECT_EQ(QString::fromUtf16(dlg.m_strAiValue), "0.0") << "the dialog shows nothing new";
    }
}

TEST_F(ReadAiAll, FailureWritesNothing)
{
    // Values and a count are supplied although the read fails, so that output printed without
    // regard to the result would be noticed.
    pacsdkScript().readSucceeds = false;
    pacsdkScript().channelValues = {1.0f, 2.0f};
    pacsdkScript().channelCount = 2;
    OutputCapture output(stdout);
    CAiReadDlg dlg;
    // The click opens the message box, so the dismissal has to follow it, and Escape can close the
    // dialog only after that.
    runModal(dlg, {step("read all", [&] { click(controlWidget(dlg.m_hWnd, IDC_READ_AI_ALL)); }),
                   onMessageBox("dismiss", dismissWithOk),
                   step("close", [] { press(Qt::Key_Escape); })});
    EXPECT_EQ(output.written(), "");
}

} // namespace
