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

// A login window whose fields lie on a page (a child dialog) with its own default button, beside a
// page that has none: Enter in the first page's field presses that page's default, as the user
// sees it drawn, and not the window's OK; a focused page button takes its command to its page.
constexpr UINT kFramedTemplate = 9102, kPageTemplate = 9103, kBarePageTemplate = 9104;
constexpr int kPageUser = 1301, kPageLogin = 1302, kPageOffline = 1303, kBareField = 1304;

class LoginPage : public CDialog {
public:
    explicit LoginPage(UINT id) : CDialog(id) {
        MapCommand(kPageLogin, &LoginPage::OnLogin);
        MapCommand(kPageOffline, &LoginPage::OnOffline);
    }
    CDialog* owner = nullptr;

private:
    void OnLogin() { owner->EndDialog(1003); }
    void OnOffline() { owner->EndDialog(1007); }
};

class FramedLogin : public CDialog {
public:
    FramedLogin() : CDialog(kFramedTemplate), page(kPageTemplate), bare(kBarePageTemplate) {
        DialogTemplate outer;
        outer.id = kFramedTemplate;
        outer.cx = 220, outer.cy = 140;
        outer.items = {dlg::PushButton(L"取消", IDCANCEL, 160, 120, 50, 14)};
        RegisterDialogTemplate(outer);
        DialogTemplate inner;
        inner.id = kPageTemplate;
        inner.style = WS_CHILD | DS_SETFONT;
        inner.cx = 200, inner.cy = 60;
        inner.items = {dlg::EditText(kPageUser, 10, 8, 100, 14, ES_AUTOHSCROLL | WS_TABSTOP),
                       dlg::DefPushButton(L"登录", kPageLogin, 10, 30, 50, 14),
                       dlg::PushButton(L"脱机运行", kPageOffline, 70, 30, 50, 14)};
        RegisterDialogTemplate(inner);
        DialogTemplate plain;
        plain.id = kBarePageTemplate;
        plain.style = WS_CHILD | DS_SETFONT;
        plain.cx = 200, plain.cy = 30;
        plain.items = {dlg::EditText(kBareField, 10, 8, 100, 14, ES_AUTOHSCROLL | WS_TABSTOP)};
        RegisterDialogTemplate(plain);
    }
    LoginPage page, bare;

protected:
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        page.owner = bare.owner = this;
        page.Create(kPageTemplate, this);
        bare.Create(kBarePageTemplate, this);
        page.ShowWindow(SW_SHOW);
        bare.ShowWindow(SW_SHOW);
        return TRUE;
    }
};

TEST_F(DialogTest, EnterOnAPagePressesThePagesOwnDefaultButton) {
    struct Case {
        const char* what;
        bool on_bare_page;
        int focus_id;
        bool login_disabled;
        INT_PTR result;
    };
    const Case cases[] = {
        {"Enter in the page's field logs in", false, kPageUser, false, 1003},
        {"Enter on the page's other button presses that one", false, kPageOffline, false, 1007},
        {"a page without a default leaves Enter to the window's OK", true, kBareField, false, IDOK},
        // The window must not end with OK while its page's login waits for the attempt under way.
        {"a disabled default button is not pressed", false, kPageUser, true, IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FramedLogin dlg;
        OnModalLoop([&](CWnd*) {
            CDialog& page = c.on_bare_page ? dlg.bare : dlg.page;
            if (c.login_disabled) dlg.page.GetDlgItem(kPageLogin)->EnableWindow(FALSE);
            page.GetDlgItem(c.focus_id)->SetFocus();
            KeyPress(VK_RETURN);
            if (dlg.m_nModalResult == -1) dlg.EndDialog(IDCANCEL);  // Enter pressed nothing
        });
        EXPECT_EQ(dlg.DoModal(), c.result);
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

// The owner of a modal dialog that, as a main frame with a keyboard wizard does, takes every
// typed key it is offered before its windows see it.
class KeyTakingOwner : public CWnd {
public:
    std::vector<UINT> taken;
    BOOL PreTranslateMessage(MSG* msg) override {
        if (msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST) return FALSE;
        taken.push_back(msg->message);
        return TRUE;
    }
};

// What is typed into a modal dialog's fields is the dialog's: its owner's pre-translation never
// sees it, each character arrives once (typed or handed on as a posted key), and the dialog keys
// still work.
TEST_F(DialogTest, KeysTypedIntoAModalDialogReachItsFieldsNotItsOwner) {
    KeyTakingOwner owner;
    ASSERT_TRUE(CreateTop(owner, 0, 0, 600, 400));
    LoginDialog dlg;
    dlg.m_pParentWnd = &owner;
    dlg.user.Empty();
    std::vector<UINT> taken_in_loop;
    OnModalLoop([&](CWnd* d) {
        CWnd* user = d->GetDlgItem(kUser);
        CRect field;
        user->GetClientRect(&field);
        Click(user, field.CenterPoint());
        for (const wchar_t c : std::wstring(L"ab1")) KeyPress(c >= L'a' ? c - L'a' + 'A' : c, std::wstring(1, c));
        // A window handing a key on to the field, as a list does with what is typed on it.
        user->PostMessage(WM_KEYDOWN, 'C', 1);
        Pump();
        KeyPress(VK_TAB);
        EXPECT_EQ(CWnd::GetFocus(), d->GetDlgItem(kPassword)) << "Tab goes on to the next field";
        taken_in_loop = owner.taken;
        KeyPress(VK_RETURN, L"\r");
    });
    EXPECT_EQ(dlg.DoModal(), IDOK) << "Enter presses the default button";
    EXPECT_EQ(std::wstring(dlg.user.GetString()), L"ab1c");
    EXPECT_TRUE(taken_in_loop.empty()) << taken_in_loop.size() << " key messages went to the owner";
    // The owner's pre-translation itself works: with the dialog gone its keys come to it (a key
    // taken there brings no character).
    owner.taken.clear();  // the release of the Enter that ended the dialog
    owner.SetFocus();
    KeyPress('D', L"d");
    EXPECT_EQ(owner.taken, (std::vector<UINT>{WM_KEYDOWN, WM_KEYUP}));
    owner.DestroyWindow();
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

// Takes every character that reaches its pre-translation, as a frame opening its keyboard wizard
// on a typed digit does, or a symbol picker opening the wizard on a typed code.
template <class Base>
class TakesTyping : public Base {
public:
    using Base::Base;
    int taken = 0;
    BOOL PreTranslateMessage(MSG* msg) override {
        if (msg->message == WM_CHAR) {
            ++taken;
            return TRUE;
        }
        return Base::PreTranslateMessage(msg);
    }
};

// What is typed into a dialog is its own: neither the window that owns it nor the dialog that
// opened it sees the keys, and the edit holds the typed text.
TEST_F(DialogTest, KeysTypedIntoADialogReachItsEditAndNotItsOwners) {
    TakesTyping<CWnd> frame;
    ASSERT_TRUE(CreateTop(frame, 0, 0, 300, 200));
    for (const bool nested : {false, true}) {
        SCOPED_TRACE(nested);
        frame.taken = 0;
        TakesTyping<LoginDialog> opener;
        opener.m_pParentWnd = &frame;
        LoginDialog dlg;
        dlg.m_pParentWnd = nested ? static_cast<CWnd*>(&opener) : &frame;
        std::wstring typed;
        OnModalLoop([&](CWnd* d) {
            if (d == &opener) {
                dlg.DoModal();
                opener.EndDialog(IDCANCEL);
                return;
            }
            d->GetDlgItem(kPort)->SetFocus();
            d->SetDlgItemText(kPort, L"");
            for (wchar_t c : std::wstring(L"507")) KeyPress(c, std::wstring(1, c));
            CString text;
            d->GetDlgItemText(kPort, text);
            typed = text.GetString();
            static_cast<CDialog*>(d)->EndDialog(IDCANCEL);
        });
        nested ? opener.DoModal() : dlg.DoModal();
        EXPECT_EQ(typed, L"507");
        EXPECT_EQ(frame.taken, 0);
        EXPECT_EQ(opener.taken, 0);
    }
}
}  // namespace
