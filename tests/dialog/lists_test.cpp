// The lists of a template: a sorted list orders its items ignoring case, an unsorted one keeps
// the order they came in, and typing selects the item whose text equals what was typed,
// ignoring case, or none.
#include "dialog_test.h"
#include "resource_set.h"
#include "resources/test_resources.h"
#include "scripted_user.h"

#include <QFontMetrics>
#include <QWidget>
#include <vector>

namespace
{

using namespace harness;

class Lists : public DialogTest
{
private:
    ResourceSetInUse m_lists{wce_test_lists_begin, wce_test_lists_end};
};

std::vector<QString> itemsOf(HWND list)
{
    std::vector<QString> items;
    const auto count = static_cast<int>(SendMessageW(list, CB_GETCOUNT, 0, 0));
    for (int index = 0; index < count; ++index) {
        std::u16string item(static_cast<size_t>(SendMessageW(list, CB_GETLBTEXTLEN, index, 0)) + 1,
                            u'\0');
        SendMessageW(list, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(item.data()));
        item.pop_back();
        items.push_back(QString::fromStdU16String(item));
    }
    return items;
}

TEST_F(Lists, ASortedListOrdersItsItemsIgnoringCase)
{
    CDialog dlg(IDD_LIST_TEST);
    runModal(dlg, {step("look at the lists", [&] {
                 EXPECT_EQ(itemsOf(GetDlgItem(dlg.m_hWnd, IDC_SORTED_LIST)),
                           (std::vector<QString>{"alpha", "Beta", "Gamma"}));
                 EXPECT_EQ(itemsOf(GetDlgItem(dlg.m_hWnd, IDC_UNSORTED_LIST)),
                           (std::vector<QString>{"Gamma", "alpha", "Beta"}));
                 press(Qt::Key_Escape);
             })});
}

// A combo box's height in the template includes its dropped-down list: closed, it holds one
// line of its font, whichever way the template names its class.
TEST_F(Lists, AListIsAsHighAsItsEditFieldHoweverItsClassIsNamed)
{
    CDialog dlg(IDD_LIST_TEST);
    runModal(dlg, {step("measure the lists", [&] {
                 const QWidget* byAtom = controlWidget(dlg.m_hWnd, IDC_UNSORTED_LIST);
                 const QWidget* byName = controlWidget(dlg.m_hWnd, IDC_NAMED_LIST);
                 ASSERT_NE(byName, nullptr);
                 EXPECT_EQ(byName->height(), byAtom->height());
                 const int line = QFontMetrics(byAtom->font()).height();
                 EXPECT_GT(byAtom->height(), line);
                 EXPECT_LT(byAtom->height(), 2 * line);
                 press(Qt::Key_Escape);
             })});
}

struct Typed {
    const char* text;
    int list;
    int selected;
};

const Typed typedTexts[] = {
    {"BETA", IDC_SORTED_LIST, 1},       {"gamma", IDC_SORTED_LIST, 2},
    {"Alpha", IDC_SORTED_LIST, 0},      {"bet", IDC_SORTED_LIST, CB_ERR},
    {"Beta ", IDC_SORTED_LIST, CB_ERR}, {"ALPHA", IDC_UNSORTED_LIST, 1},
    {"beta", IDC_UNSORTED_LIST, 2},     {"", IDC_UNSORTED_LIST, CB_ERR},
};

TEST_F(Lists, TypingSelectsTheItemOfThatTextIgnoringCase)
{
    CDialog dlg(IDD_LIST_TEST);
    runModal(dlg, {step("type into the lists", [&] {
                 for (const Typed& typed : typedTexts) {
                     SCOPED_TRACE(typed.text);
                     typeInto(dlg.m_hWnd, typed.list, typed.text);
                     EXPECT_EQ(SendMessageW(GetDlgItem(dlg.m_hWnd, typed.list), CB_GETCURSEL, 0, 0),
                               typed.selected);
                 }
                 press(Qt::Key_Escape);
             })});
}

} // namespace
