/*
 * Runs a two-page property sheet modally and works it from inside the loop as a user would, by
 * clicking tabs and buttons. The pages edit one shared AlertSettings through references, so a
 * value handed over by a page shows at once in the fixture's settings. Each page also logs its
 * OnApply and OnReset calls, which tells which pages the sheet notified and how often. Templates
 * have to be registered before DoModal, since the page windows are made from them while the loop
 * runs.
 */
#include "gui_fixture.h"

#include "platform/winui/commonctrls.h"
#include "platform/winui/propsheet.h"
#include "platform/winui/stdctrls.h"

using namespace qen::winui::testing;

namespace {
constexpr UINT kLimitsPage = 9201, kSoundPage = 9202;
constexpr int kUpper = 1001, kTip = 1002;

// What the pages edit in place: the program's live settings.
struct AlertSettings {
    int upper = 100;
    int tip = 1;
};

// The two templates differ on purpose: the first is wider (180 against 160), the second taller
// (120 against 90). A sheet that must hold both cannot simply take the size of the page it opens
// with.
void RegisterPages() {
    DialogTemplate limits;
    limits.id = kLimitsPage;
    limits.caption = L"预警股票";
    limits.cx = 180, limits.cy = 90;
    limits.items = {dlg::LText(L"上破价", -1, 8, 10, 40, 10), dlg::EditText(kUpper, 50, 8, 60, 14, ES_NUMBER)};
    RegisterDialogTemplate(limits);
    DialogTemplate sound;
    sound.id = kSoundPage;
    sound.caption = L"预警设置";
    sound.cx = 160, sound.cy = 120;  // taller: the sheet grows to it
    sound.items = {dlg::AutoCheckBox(L"弹出提示", kTip, 8, 10, 80, 10)};
    RegisterDialogTemplate(sound);
}

class LimitsPage : public CPropertyPage {
public:
    explicit LimitsPage(AlertSettings& s) : CPropertyPage(kLimitsPage), settings(s) {}
    AlertSettings& settings;
    std::vector<std::string> calls;

protected:
    void DoDataExchange(CDataExchange* dx) override {
        DDX_Text(dx, kUpper, settings.upper);
        // The check reads settings.upper, so it has to follow the transfer that fills it. 2500 and
        // 800 pass; 99999 is above 10000 and is refused.
        DDV_MinMaxInt(dx, settings.upper, 0, 10000);
    }
    BOOL OnApply() override {
        calls.push_back("apply");
        // The base call's answer is passed on, so the log does not alter whether the apply
        // succeeds.
        return CPropertyPage::OnApply();
    }
    void OnReset() override { calls.push_back("reset"); }
};

class SoundPage : public CPropertyPage {
public:
    explicit SoundPage(AlertSettings& s) : CPropertyPage(kSoundPage), settings(s) {}
    AlertSettings& settings;
    std::vector<std::string> calls;

protected:
    void DoDataExchange(CDataExchange* dx) override { DDX_Check(dx, kTip, settings.tip); }
    BOOL OnApply() override {
        calls.push_back("apply");
        return CPropertyPage::OnApply();
    }
    void OnReset() override { calls.push_back("reset"); }
};

// Member order matters: settings comes before the pages that keep references to it, and the pages
// before the sheet that is given their addresses. Destruction runs the other way, so nothing
// refers to a member already gone.
class PropertySheetTest : public GuiTest {
protected:
    AlertSettings settings;
    LimitsPage limits{settings};
    SoundPage sound{settings};
    CPropertySheet sheet{L"条件预警设置"};

    void SetUp() override {
        RegisterPages();
        sheet.AddPage(&limits);
        sheet.AddPage(&sound);
    }
    void TearDown() override {
        ResetHooks();
        GuiTest::TearDown();
    }
    // Clicks the middle of the button, in the button's own client coordinates. An ASSERT here ends
    // this helper but not the calling test.
    static void Press(CWnd* sheet, UINT id) {
        CWnd* b = sheet->GetDlgItem(id);
        ASSERT_NE(b, nullptr);
        CRect r;
        b->GetClientRect(&r);
        Click(b, r.CenterPoint());
    }
    // The tab's rectangle is asked from the tab control, so the click lands on the right tab
    // whatever width its caption gives it.
    static void ClickTab(CPropertySheet* s, int index) {
        CRect r;
        s->GetTabControl()->GetItemRect(index, &r);
        Click(s->GetTabControl(), r.CenterPoint());
    }
};

TEST_F(PropertySheetTest, OkAppliesEveryPageThatWasShownAndCancelResetsThem) {
    // These are filled inside the modal loop and examined after DoModal returns, when the page
    // windows can no longer be measured.
    bool sound_made_late = false;
    CRect page_area, sound_rect;
    OnModalLoop([&](CWnd* d) {
        auto* s = static_cast<CPropertySheet*>(d);
        EXPECT_EQ(s->GetActiveIndex(), 0);
        EXPECT_EQ(limits.GetDlgItemInt(kUpper, nullptr, FALSE), 100u) << "the page shows the live value";
        // Has to be read before the tab click, because that click is what creates the second
        // page's window.
        sound_made_late = sound.m_hWnd == nullptr;
        limits.SetDlgItemText(kUpper, L"2500");
        ClickTab(s, 1);
        EXPECT_EQ(s->GetActiveIndex(), 1);
        EXPECT_EQ(settings.upper, 2500) << "leaving a page hands its values over";
        sound.GetWindowRect(&sound_rect);
        s->GetTabControl()->GetWindowRect(&page_area);
        sound.CheckDlgButton(kTip, BST_UNCHECKED);
        Press(s, IDOK);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_TRUE(sound_made_late) << "a page is made when it first shows";
    EXPECT_TRUE(page_area.PtInRect(sound_rect.TopLeft()));
    // PtInRect leaves out the right and bottom edges, so one pixel is taken off each to test the
    // last point that belongs to the page.
    EXPECT_TRUE(page_area.PtInRect(sound_rect.BottomRight() - CSize(1, 1))) << "the sheet holds its largest page";
    EXPECT_EQ(settings.upper, 2500);
    EXPECT_EQ(settings.tip, 0);
    // One entry only: leaving the page moved its value into settings without calling OnApply, and
    // OK then applied it once.
    EXPECT_EQ(limits.calls, (std::vector<std::string>{"apply"}));
    EXPECT_EQ(sound.calls, (std::vector<std::string>{"apply"}));

    // Cancel: only the pages that were made hear of it.
    limits.calls.clear(), sound.calls.clear();
    // The same sheet object runs a second time. Its second tab is not opened in this run, so that
    // page has no window and its log stays empty.
    OnModalLoop([&](CWnd* d) { Press(d, IDCANCEL); });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(limits.calls, (std::vector<std::string>{"reset"}));
    EXPECT_TRUE(sound.calls.empty());
}

TEST_F(PropertySheetTest, ARefusedValueKeepsItsPageAndApplyFollowsTheChanges) {
    // Counts the message boxes raised by refused values. Two are expected: one from the tab click
    // and one from OK, both made while the field holds 99999.
    int complaints = 0;
    AnswerMessageBoxes([&](const MessageBoxCall&) {
        ++complaints;
        return IDOK;
    });
    bool apply_disabled_at_first = false, apply_enabled_after_change = false, apply_disabled_after_apply = false;
    OnModalLoop([&](CWnd* d) {
        auto* s = static_cast<CPropertySheet*>(d);
        CWnd* apply = s->GetDlgItem(ID_APPLY_NOW);
        ASSERT_NE(apply, nullptr);
        apply_disabled_at_first = !apply->IsWindowEnabled();
        limits.SetDlgItemText(kUpper, L"99999");
        ClickTab(s, 1);
        EXPECT_EQ(s->GetActiveIndex(), 0) << "an out-of-range value keeps its page";
        Press(s, IDOK);
        EXPECT_TRUE(s->IsWindowVisible()) << "nor does OK end the sheet";
        EXPECT_TRUE(limits.calls.empty());

        limits.SetDlgItemText(kUpper, L"800");
        // Setting the text from code is not relied on to mark the page as changed; this call is
        // what must enable the Apply button.
        limits.SetModified();
        apply_enabled_after_change = apply->IsWindowEnabled() != FALSE;
        Press(s, ID_APPLY_NOW);
        apply_disabled_after_apply = !apply->IsWindowEnabled();
        EXPECT_EQ(settings.upper, 800);
        EXPECT_EQ(limits.calls, (std::vector<std::string>{"apply"}));
        // The sheet closes with IDCANCEL after a successful Apply, so the result describes how it
        // was closed and not whether values were stored: upper is already 800.
        s->EndDialog(IDCANCEL);
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(complaints, 2);
    EXPECT_TRUE(apply_disabled_at_first);
    EXPECT_TRUE(apply_enabled_after_change);
    EXPECT_TRUE(apply_disabled_after_apply);

    // Without an Apply button the sheet has only OK and Cancel.
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    OnModalLoop([&](CWnd* d) {
        EXPECT_EQ(d->GetDlgItem(ID_APPLY_NOW), nullptr);
        static_cast<CDialog*>(d)->EndDialog(IDCANCEL);
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
}
}  // namespace
