// The dialog's resources gone wrong: no slot-list block, a block that fails, no template.
#include "AiRead.h"
#include "AiReadDlg.h"
#include "dialog_test.h"
#include "journal.h"
#include "scripted_user.h"

#include <wce/resource_module.h>

#include <QApplication>
#include <QEvent>
#include <QWidget>

#define TEST_RESOURCE_SET(name)                                                                    \
    extern "C" const unsigned char wce_test_##name##_begin[];                                      \
    extern "C" const unsigned char wce_test_##name##_end[];                                        \
    HMODULE name##Module()                                                                         \
    {                                                                                              \
        return WceLoadResourceModule(wce_test_##name##_begin,                                      \
                                     wce_test_##name##_end - wce_test_##name##_begin);             \
    }

TEST_RESOURCE_SET(without_init_block)
TEST_RESOURCE_SET(failing_init_block)
TEST_RESOURCE_SET(init_block_only)

namespace
{

using namespace harness;

// Counts the windows that were shown at all, however briefly.
class ShownWindows : public QObject
{
public:
    ShownWindows() { qApp->installEventFilter(this); }
    ~ShownWindows() override { qApp->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow())
            ++count;
        return false;
    }
};

class ResourceSet : public DialogTest
{
protected:
    void use(HMODULE module)
    {
        ASSERT_NE(module, nullptr);
        m_saved = AfxGetResourceHandle();
        AfxSetResourceHandle(module);
    }
    void TearDown() override
    {
        if (m_saved)
            AfxSetResourceHandle(m_saved);
        DialogTest::TearDown();
    }

private:
    HINSTANCE m_saved = nullptr;
};

TEST_F(ResourceSet, WithoutTheInitialisationBlockTheListIsEmpty)
{
    use(without_init_blockModule());
    CAiReadDlg dlg;
    const INT_PTR result =
        runModal(dlg, {step("look at the list", [&] {
                     const HWND slot = GetDlgItem(dlg.m_hWnd, IDC_SLOT);
                     EXPECT_EQ(SendMessageW(slot, CB_GETCOUNT, 0, 0), 0);
                     EXPECT_EQ(dlg.m_cbSlot.GetCurSel(), CB_ERR) << "SetCurSel(0) selects nothing";
                     EXPECT_EQ(windowText(GetDlgItem(dlg.m_hWnd, IDC_TOTAL_CHANNELS)), "8");
                     click(controlWidget(dlg.m_hWnd, IDC_READ_AI));
                     press(Qt::Key_Escape);
                 })});
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(journal(), (std::vector<std::string>{"uart_Open(\"\") = H1",
                                                   "pac_ReadAI(H1, -1, 0, 8)", "uart_Close(H1)"}));
}

// The dialog cannot be made: DoModal gives -1, nothing is ever shown, and the application's
// InitInstance ends at once with no main window left.
TEST_F(ResourceSet, AFailingBlockOrNoTemplateOpensNothing)
{
    struct Case {
        const char* what;
        HMODULE (*module)();
    };
    for (const Case& c : {Case{"a failing block", failing_init_blockModule},
                          Case{"no template", init_block_onlyModule}}) {
        SCOPED_TRACE(c.what);
        use(c.module());
        ShownWindows shown;
        {
            CAiReadDlg dlg;
            EXPECT_EQ(dlg.DoModal(), -1);
            EXPECT_EQ(dlg.m_hWnd, nullptr);
        }
        EXPECT_FALSE(theApp.InitInstance());
        EXPECT_EQ(theApp.m_pMainWnd, nullptr);
        EXPECT_EQ(shown.count, 0);
        TearDown();
    }
}

} // namespace
