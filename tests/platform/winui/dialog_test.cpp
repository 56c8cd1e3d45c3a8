#include "gui_fixture.h"

#include "platform/winui/application.h"
#include "platform/winui/dialog.h"
#include "platform/winui/stdctrls.h"

using namespace qen::winui::testing;

namespace {
constexpr UINT kLoginTemplate = 9101;
constexpr int kUser = 1004, kPassword = 1005, kRemember = 1006, kOffline = 1007, kPort = 1010, kLabel = 1200;

void RegisterLoginTemplate() {
    DialogTemplate t;
    t.id = kLoginTemplate;
    t.caption = L"行情登录";
    t.cx = 200, t.cy = 120;
    t.items = {dlg::LText(L"用户名", kLabel, 10, 10, 40, 10),
               dlg::EditText(kUser, 60, 8, 100, 14),
               dlg::EditText(kPassword, 60, 26, 100, 14, ES_PASSWORD),
               dlg::EditText(kPort, 60, 44, 40, 14, ES_NUMBER),
               dlg::AutoCheckBox(L"记住密码", kRemember, 60, 62, 80, 10),
               dlg::DefPushButton(L"登录", IDOK, 10, 96, 50, 14),
               dlg::PushButton(L"脱机运行", kOffline, 70, 96, 50, 14),
               dlg::PushButton(L"取消", IDCANCEL, 130, 96, 50, 14)};
    RegisterDialogTemplate(t);
}

class LoginDialog : public CDialog {
public:
    LoginDialog() : CDialog(kLoginTemplate) {
        RegisterLoginTemplate();
        MapCommand(kOffline, &LoginDialog::OnOffline);
    }
    CString user = L"trader";
    int remember = 1;
    int port = 7709;
    int end_in_init = 0;  // a code to end with from initialisation

protected:
    void DoDataExchange(CDataExchange* dx) override {
        DDX_Text(dx, kUser, user);
        DDX_Check(dx, kRemember, remember);
        DDX_Text(dx, kPort, port);
        DDV_MinMaxInt(dx, port, 1, 65535);
    }
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        if (end_in_init) EndDialog(end_in_init);
        return TRUE;
    }
    void OnOffline() { EndDialog(kOffline); }
};

class DialogTest : public GuiTest {
protected:
    void TearDown() override {
        ResetHooks();
        GuiTest::TearDown();
    }
};

CRect ItemRectInDialog(CWnd& dialog, int id) {
    CRect r;
    dialog.GetDlgItem(id)->GetWindowRect(&r);
    dialog.ScreenToClient(&r);
    return r;
}

TEST_F(DialogTest, TemplateControlsSitAtTheirConvertedPlacesWithIdsAndTexts) {
    LoginDialog dlg;
    ASSERT_TRUE(dlg.Create(kLoginTemplate));
    CString caption;
    dlg.GetWindowText(caption);
    EXPECT_EQ(caption, L"行情登录");
    const DialogTemplate* t = FindDialogTemplate(kLoginTemplate);
    ASSERT_NE(t, nullptr);
    for (const DialogItemTemplate& item : t->items) {
        SCOPED_TRACE(item.id);
        CWnd* ctl = dlg.GetDlgItem(item.id);
        ASSERT_NE(ctl, nullptr);
        CRect expected(item.x, item.y, item.x + item.cx, item.y + item.cy);
        dlg.MapDialogRect(&expected);
        if (item.class_name == WC_COMBOBOX) continue;
        EXPECT_EQ(ItemRectInDialog(dlg, item.id), expected);
        CString text;
        ctl->GetWindowText(text);
        if (item.class_name != WC_EDIT) {
            EXPECT_EQ(text, item.text.c_str());
        }
    }
    // The client area is the template's size in dialog units.
    CRect client, expected_client(0, 0, t->cx, t->cy);
    dlg.GetClientRect(&client);
    dlg.MapDialogRect(&expected_client);
    EXPECT_EQ(client.Size(), expected_client.Size());
    // Dialog units follow the dialog font: four horizontal units are one average character.
    CRect four(0, 0, 4, 8);
    dlg.MapDialogRect(&four);
    EXPECT_GT(four.right, 3);
    EXPECT_GT(four.bottom, 8);
}

TEST_F(DialogTest, DataExchangeMovesValuesBothWaysAndRefusesBadNumbers) {
    LoginDialog dlg;
    ASSERT_TRUE(dlg.Create(kLoginTemplate));
    CString text;
    dlg.GetDlgItemText(kUser, text);
    EXPECT_EQ(text, L"trader");
    EXPECT_EQ(dlg.IsDlgButtonChecked(kRemember), BST_CHECKED);
    EXPECT_EQ(dlg.GetDlgItemInt(kPort), 7709u);

    dlg.SetDlgItemText(kUser, L"张三");
    dlg.CheckDlgButton(kRemember, BST_UNCHECKED);
    dlg.SetDlgItemText(kPort, L" 8080 ");
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.user, L"张三");
    EXPECT_EQ(dlg.remember, 0);
    EXPECT_EQ(dlg.port, 8080);

    struct Case {
        const wchar_t* port_text;
        bool accepted;
    };
    const Case cases[] = {{L"65535", true}, {L"0", false}, {L"65536", false}, {L"12ab", false}, {L"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port_text);
        std::vector<std::wstring> shown;
        AnswerMessageBoxes([&](const MessageBoxCall& call) {
            shown.push_back(call.text);
            return IDOK;
        });
        dlg.SetDlgItemText(kPort, c.port_text);
        EXPECT_EQ(dlg.UpdateData(TRUE) != FALSE, c.accepted);
        EXPECT_EQ(shown.size(), c.accepted ? 0u : 1u);
        // A refused value sends the focus back to its edit.
        if (!c.accepted) {
            EXPECT_EQ(CWnd::GetFocus(), dlg.GetDlgItem(kPort));
        }
    }
}

TEST_F(DialogTest, EnterAndEscEndTheModalDialog) {
    struct Case {
        int focus_id;
        int key;
        INT_PTR result;
    };
    // Enter presses the default button, or the push button that has the focus; Esc is Cancel.
    const Case cases[] = {{kUser, VK_RETURN, IDOK}, {kUser, VK_ESCAPE, IDCANCEL}, {kOffline, VK_RETURN, kOffline},
                          {kRemember, VK_ESCAPE, IDCANCEL}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        LoginDialog dlg;
        dlg.user = L"before";
        OnModalLoop([&](CWnd* d) {
            d->GetDlgItem(c.focus_id)->SetFocus();
            d->SetDlgItemText(kUser, L"typed");
            KeyPress(c.key);
        });
        EXPECT_EQ(dlg.DoModal(), c.result);
        EXPECT_EQ(dlg.m_hWnd, nullptr);
        // Only OK takes the values over.
        EXPECT_EQ(dlg.user, c.result == IDOK ? L"typed" : L"before");
    }
}

TEST_F(DialogTest, EndDialogCodesComeBackFromDoModal) {
    LoginDialog running;
    OnModalLoop([](CWnd* d) { static_cast<CDialog*>(d)->EndDialog(1003); });
    EXPECT_EQ(running.DoModal(), 1003);

    // Ended during initialisation: the dialog never waits.
    LoginDialog at_once;
    at_once.end_in_init = 4;
    OnModalLoop([](CWnd*) { FAIL() << "no modal loop expected"; });
    EXPECT_EQ(at_once.DoModal(), 4);

    // The owner is disabled while the dialog runs and enabled again afterwards.
    CWnd owner;
    ASSERT_TRUE(CreateTop(owner, 0, 0, 300, 200));
    LoginDialog owned;
    owned.m_pParentWnd = &owner;
    BOOL enabled_during = TRUE;
    OnModalLoop([&](CWnd* d) {
        enabled_during = owner.IsWindowEnabled();
        d->SendMessage(WM_CLOSE);
    });
    EXPECT_EQ(owned.DoModal(), IDCANCEL);
    EXPECT_FALSE(enabled_during);
    EXPECT_TRUE(owner.IsWindowEnabled());
}

// A quit posted while no message loop runs (the main window closed before the program's loop,
// as a start-up that fails does) waits for that loop: a modal dialog shown meanwhile still runs.
TEST_F(DialogTest, AQuitPostedBeforeTheMessageLoopLeavesModalDialogsRunning) {
    PostQuitMessage(3);
    Pump();
    LoginDialog dlg;
    bool looped = false;
    OnModalLoop([&looped](CWnd* d) {
        looped = true;
        static_cast<CDialog*>(d)->EndDialog(1003);
    });
    EXPECT_EQ(dlg.DoModal(), 1003);
    EXPECT_TRUE(looped);
    MSG pending{};
    ASSERT_TRUE(PeekMessage(&pending, nullptr, 0, 0, PM_NOREMOVE));
    ASSERT_EQ(pending.message, WM_QUIT) << "the quit waits for the loop";
    EXPECT_EQ(qen::winui::RunMessageLoop(), 3);
}

// An owner that takes the digits typed in its windows for itself, as a frame's keyboard wizard
// takes what is typed on its views.
class DigitTakingOwner : public CWnd {
public:
    std::wstring taken;
    BOOL PreTranslateMessage(MSG* msg) override {
        if (msg->message != WM_CHAR || msg->wParam < L'0' || msg->wParam > L'9') return FALSE;
        taken += static_cast<wchar_t>(msg->wParam);
        return TRUE;
    }
};

std::wstring TypeDigits(CWnd* field) {
    field->SetFocus();
    for (wchar_t c : std::wstring(L"8080")) KeyPress(c, std::wstring(1, c));
    Pump();
    CString text;
    field->GetWindowText(text);
    return text.GetString();
}

// The dialog manager takes what is typed in a dialog: its fields get it and its owner never sees
// it, while the owner's own windows are still pre-translated by it.
TEST_F(DialogTest, WhatIsTypedInADialogGoesToItsFieldNotToItsOwner) {
    RegisterLoginTemplate();
    DigitTakingOwner owner;
    ASSERT_TRUE(CreateTop(owner, 0, 0, 300, 200));
    CEdit own;
    ASSERT_TRUE(own.Create(WS_CHILD | WS_VISIBLE, CRect(5, 5, 200, 25), &owner, 1));
    EXPECT_EQ(TypeDigits(&own), L"");
    EXPECT_EQ(owner.taken, L"8080");

    owner.taken.clear();
    std::wstring typed;
    CDialog modal(kLoginTemplate, &owner);
    OnModalLoop([&](CWnd* d) {
        typed = TypeDigits(d->GetDlgItem(kPort));
        static_cast<CDialog*>(d)->EndDialog(IDOK);
    });
    EXPECT_EQ(modal.DoModal(), IDOK);
    EXPECT_EQ(typed, L"8080");
    EXPECT_EQ(owner.taken, L"");
}

TEST_F(DialogTest, TabWalksTheTabStopsBothWays) {
    LoginDialog dlg;
    ASSERT_TRUE(dlg.Create(kLoginTemplate));
    dlg.ShowWindow(SW_SHOW);
    dlg.GetDlgItem(kUser)->SetFocus();
    const int forward[] = {kPassword, kPort, kRemember, IDOK, kOffline, IDCANCEL, kUser};
    for (int id : forward) {
        KeyPress(VK_TAB);
        EXPECT_EQ(CWnd::GetFocus(), dlg.GetDlgItem(id)) << id;
    }
    KeyDown(VK_SHIFT);
    KeyPress(VK_TAB);
    KeyUp(VK_SHIFT);
    EXPECT_EQ(CWnd::GetFocus(), dlg.GetDlgItem(IDCANCEL));
    // A disabled control is passed over.
    dlg.GetDlgItem(kPassword)->EnableWindow(FALSE);
    dlg.GetDlgItem(kUser)->SetFocus();
    KeyPress(VK_TAB);
    EXPECT_EQ(CWnd::GetFocus(), dlg.GetDlgItem(kPort));
}
}  // namespace
