// A drop-down list open in a dialog keeps the keys the list uses: Enter picks the highlighted
// item and Esc closes the list, and neither reaches the dialog's default or cancel button.
// The list opens by a click, and the keys come as the desktop delivers them, to the dialog's
// own window: the desktop's shortcut check goes first, and the open pop-up takes them from
// there, so they take the same way as a user's keys.
#include "gui_fixture.h"

#include "platform/winui/dialog.h"
#include "platform/winui/stdctrls.h"

#include <QApplication>
#include <QTest>
#include <QWindow>

using namespace qen::winui::testing;

namespace {
constexpr UINT kSetupTemplate = 9131;
constexpr int kAdjust = 1301, kEndedInLoop = 77;

class SetupDialog : public CDialog {
public:
    SetupDialog() : CDialog(kSetupTemplate) {
        DialogTemplate t;
        t.id = kSetupTemplate;
        t.caption = L"评测设置";
        t.cx = 200, t.cy = 100;
        t.items = {dlg::ComboBox(kAdjust, 10, 10, 100, 80, CBS_DROPDOWNLIST | WS_TABSTOP | WS_VSCROLL),
                   dlg::DefPushButton(L"确定", IDOK, 10, 76, 50, 14),
                   dlg::PushButton(L"取消", IDCANCEL, 70, 76, 50, 14)};
        RegisterDialogTemplate(t);
    }

protected:
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        auto* box = static_cast<CComboBox*>(GetDlgItem(kAdjust));
        for (const wchar_t* item : {L"不复权", L"前复权", L"后复权"}) box->AddString(item);
        box->SetCurSel(0);
        return TRUE;
    }
};

class ComboDialogTest : public GuiTest {
protected:
    void TearDown() override {
        ResetHooks();
        GuiTest::TearDown();
    }
};

void DesktopKey(Qt::Key key) {
    QWindow* window = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowType() != Qt::Popup && w->windowTitle() == QStringLiteral("评测设置")) window = w->windowHandle();
    ASSERT_NE(window, nullptr) << "the dialog's window is not shown";
    QTest::keyClick(window, key);
    Pump();
}

TEST_F(ComboDialogTest, EnterAndEscInAnOpenListCloseOnlyTheList) {
    struct Case {
        Qt::Key key;
        int selected_after;  // Down moved the highlight to the second item; Esc keeps the first
    };
    const Case cases[] = {{Qt::Key_Return, 1}, {Qt::Key_Enter, 1}, {Qt::Key_Escape, 0}};
    for (const Case& c : cases) {
        SetupDialog dlg;
        bool open_before = false, open_after = true;
        int selected = -1;
        OnModalLoop([&](CWnd* d) {
            auto* box = static_cast<CComboBox*>(d->GetDlgItem(kAdjust));
            CRect client;
            box->GetClientRect(&client);
            Click(box, client.CenterPoint());
            Pump();
            open_before = box->GetDroppedState() != FALSE;
            DesktopKey(Qt::Key_Down);
            DesktopKey(c.key);
            // Still here: the key did not end the dialog.
            open_after = box->GetDroppedState() != FALSE;
            selected = box->GetCurSel();
            dlg.EndDialog(kEndedInLoop);
        });
        EXPECT_EQ(dlg.DoModal(), kEndedInLoop) << "key " << c.key << " reached the dialog's buttons";
        EXPECT_TRUE(open_before) << c.key;
        EXPECT_FALSE(open_after) << "key " << c.key << " closes the list";
        EXPECT_EQ(selected, c.selected_after) << c.key;
    }
}
}  // namespace
