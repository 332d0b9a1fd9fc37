// Centring on the screen from the window's outer rectangle, with divisions that truncate and
// a window that never starts off the screen's top or left edge. The screen is the one the
// test program was started on; CTest runs this file on several offscreen screens.
#include "AiReadDlg.h"
#include "dialog_test.h"
#include "scripted_user.h"

#include <wce/qt_bridge.h>

#include <QWidget>
#include <QtGlobal>

namespace
{

using namespace harness;

class Centring : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        // A screen configuration that was not taken would test the default screen instead.
        const QString asked = qEnvironmentVariable("MORVANE_TEST_SCREEN");
        if (!asked.isEmpty()) {
            ASSERT_EQ(asked, QStringLiteral("%1x%2").arg(screenWidth()).arg(screenHeight()));
        }
    }

    static int screenWidth() { return GetSystemMetrics(SM_CXSCREEN); }
    static int screenHeight() { return GetSystemMetrics(SM_CYSCREEN); }
};

RECT windowRect(HWND window)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

LONG startOnScreen(LONG screen, LONG size)
{
    return size <= screen ? screen / 2 - size / 2 : 0;
}

TEST_F(Centring, OpensCentredFromItsOuterSize)
{
    CAiReadDlg dlg;
    runModal(dlg, {step("measure", [&] {
                 const RECT rect = windowRect(dlg.m_hWnd);
                 const LONG width = rect.right - rect.left;
                 const LONG height = rect.bottom - rect.top;
                 // The outer rectangle holds the caption and the border as well.
                 RECT client{};
                 GetClientRect(dlg.m_hWnd, &client);
                 EXPECT_GT(height, client.bottom);
                 EXPECT_GT(width, client.right);
                 // Centred where it fits; where it does not, at the screen's edge.
                 EXPECT_EQ(rect.left, startOnScreen(screenWidth(), width));
                 EXPECT_EQ(rect.top, startOnScreen(screenHeight(), height));
                 press(Qt::Key_Escape);
             })});
}

struct Placement {
    int screenWidth;
    int screenHeight;
    int width;
    int height;
    LONG left;
    LONG top;
};

// Odd sizes on both sides of each division, and windows larger than the screen one way.
const Placement placements[] = {
    {240, 320, 101, 77, 70, 122},   {240, 320, 300, 100, 0, 110},    {240, 320, 100, 401, 70, 0},
    {1023, 767, 101, 77, 461, 345}, {1023, 767, 400, 301, 311, 233}, {1023, 767, 1500, 1001, 0, 0},
    {320, 240, 101, 77, 110, 82},   {320, 240, 401, 100, 0, 70},     {640, 480, 101, 77, 270, 202},
    {640, 480, 325, 265, 158, 108}, {1024, 768, 325, 265, 350, 252}, {1024, 768, 1201, 901, 0, 0},
    {800, 800, 101, 77, 350, 362},  {800, 800, 799, 799, 1, 1},      {200, 150, 61, 33, 70, 59},
};

TEST_F(Centring, TruncatesAndKeepsTheWindowOnTheScreen)
{
    int placed = 0;
    CAiReadDlg dlg;
    runModal(dlg, {step("centre each size", [&] {
                 QWidget* frame = WceWidgetFromHandle(dlg.m_hWnd);
                 for (const Placement& p : placements) {
                     if (p.screenWidth != screenWidth() || p.screenHeight != screenHeight())
                         continue;
                     SCOPED_TRACE(testing::Message() << p.width << "x" << p.height);
                     frame->setFixedSize(p.width, p.height);
                     dlg.CenterWindow();
                     const RECT rect = windowRect(dlg.m_hWnd);
                     EXPECT_EQ(rect.right - rect.left, p.width);
                     EXPECT_EQ(rect.bottom - rect.top, p.height);
                     EXPECT_EQ(rect.left, p.left);
                     EXPECT_EQ(rect.top, p.top);
                     ++placed;
                 }
                 press(Qt::Key_Escape);
             })});
    EXPECT_GT(placed, 0) << "no placement is listed for a " << screenWidth() << "x"
                         << screenHeight() << " screen";
}

} // namespace
