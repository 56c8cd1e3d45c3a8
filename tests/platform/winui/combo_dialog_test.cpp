// A drop-down list open in a dialog keeps the keys the list uses: Enter picks the highlighted
// item and Esc closes the list, and neither reaches the dialog's default or cancel button.
// The list opens by a click, and the keys come as the desktop delivers them: to the dialog's own
// window, or (with a window manager) to the open list's window. The desktop's shortcut check goes
// first, and the open pop-up takes them from there, so they take the same way as a user's keys.
#include "gui_fixture.h"

#include "platform/winui/dialog.h"
#include "platform/winui/stdctrls.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QStyleHints>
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

// The key on the dialog's window, or on the open list's window where the desktop gave that the
// keyboard (as a window manager does).
void DesktopKey(Qt::Key key, bool to_list = false) {
    QWindow* window = nullptr;
    if (to_list && QApplication::activePopupWidget()) window = QApplication::activePopupWidget()->windowHandle();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!to_list && w->isVisible() && w->windowType() != Qt::Popup && w->windowTitle() == QStringLiteral("评测设置"))
            window = w->windowHandle();
    ASSERT_NE(window, nullptr) << "the window is not shown";
    QTest::keyClick(window, key);
    Pump();
}

TEST_F(ComboDialogTest, EnterAndEscInAnOpenListCloseOnlyTheList) {
    struct Case {
        Qt::Key key;
        bool to_list;
        int selected_after;  // Down moved the highlight to the second item; Esc keeps the first
    };
    const Case cases[] = {{Qt::Key_Return, false, 1}, {Qt::Key_Enter, false, 1}, {Qt::Key_Escape, false, 0},
                          {Qt::Key_Return, true, 1},  {Qt::Key_Enter, true, 1},  {Qt::Key_Escape, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to_list ? "keys on the list's window" : "keys on the dialog's window");
        SetupDialog dlg;
        bool open_before = false, open_after = true, ended_by_key = true;
        int selected = -1;
        OnModalLoop([&](CWnd* d) {
            auto* box = static_cast<CComboBox*>(d->GetDlgItem(kAdjust));
            CRect client;
            box->GetClientRect(&client);
            Click(box, client.CenterPoint());
            Pump();
            open_before = box->GetDroppedState() != FALSE;
            DesktopKey(Qt::Key_Down, c.to_list);
            DesktopKey(c.key, c.to_list);
            // Still here: the key did not end the dialog (a later end would hide the code it ended with).
            ended_by_key = dlg.m_nModalResult != -1;
            open_after = box->GetDroppedState() != FALSE;
            selected = box->GetCurSel();
            dlg.EndDialog(kEndedInLoop);
        });
        dlg.DoModal();
        EXPECT_FALSE(ended_by_key) << "key " << c.key << " reached the dialog's buttons";
        EXPECT_TRUE(open_before) << c.key;
        EXPECT_FALSE(open_after) << "key " << c.key << " closes the list";
        EXPECT_EQ(selected, c.selected_after) << c.key;
    }
}
// The list opens under the mouse, over the box, so the click's release lands on an item. A click
// held past the double-click time (or a release the program gets to late) leaves the list open;
// a drag over the list picks the item the mouse is released on.
TEST_F(ComboDialogTest, TheReleaseOfTheOpeningClickPicksOnlyAfterADrag) {
    struct Case {
        const char* name;
        bool drag;               // to the third item, the button held
        bool open_after_release;
        int selected_after;      // after Down and Enter when the list stayed open
    };
    const Case cases[] = {{"held click", false, true, 1}, {"drag to the third item", true, false, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetupDialog dlg;
        bool open_after_release = !c.open_after_release, ended_by_key = true, box_keeps_mouse = true;
        int selected = -1;
        OnModalLoop([&](CWnd* d) {
            auto* box = static_cast<CComboBox*>(d->GetDlgItem(kAdjust));
            CRect r;
            box->GetWindowRect(&r);
            const QPoint centre((r.left + r.right) / 2, (r.top + r.bottom) / 2);
            QWindow* dialog = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->windowType() != Qt::Popup && w->windowTitle() == QStringLiteral("评测设置"))
                    dialog = w->windowHandle();
            ASSERT_NE(dialog, nullptr);
            QTest::mousePress(dialog, Qt::LeftButton, {}, dialog->mapFromGlobal(centre));
            Pump();
            QWidget* list = QApplication::activePopupWidget();
            ASSERT_NE(list, nullptr) << "the press opens the list";
            QPoint release = centre;
            if (c.drag) {
                auto* view = list->findChild<QAbstractItemView*>();
                ASSERT_NE(view, nullptr);
                release = view->viewport()->mapToGlobal(view->visualRect(view->model()->index(2, 0)).center());
                QTest::mouseMove(list->windowHandle(), list->windowHandle()->mapFromGlobal(release));
                Pump();
            }
            QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100);
            QTest::mouseRelease(list->windowHandle(), Qt::LeftButton, {}, list->windowHandle()->mapFromGlobal(release));
            Pump();
            open_after_release = box->GetDroppedState() != FALSE;
            box_keeps_mouse = ::GetCapture() == box->m_hWnd;
            if (open_after_release) {
                DesktopKey(Qt::Key_Down, true);
                DesktopKey(Qt::Key_Return, true);
            }
            ended_by_key = dlg.m_nModalResult != -1;
            selected = box->GetCurSel();
            dlg.EndDialog(kEndedInLoop);
        });
        dlg.DoModal();
        EXPECT_FALSE(ended_by_key) << "a key reached the dialog's buttons";
        EXPECT_FALSE(box_keeps_mouse) << "the box would take the dialog's next clicks";
        EXPECT_EQ(open_after_release, c.open_after_release);
        EXPECT_EQ(selected, c.selected_after);
    }
}
}  // namespace
