/*
 * Types into the key wizard as a user would and checks what it lists, what it posts and how it
 * hides. SetUp fills the process-wide catalogue with symbols, commands and one formula; a test
 * then opens the wizard, sends keys, pumps the queue and reads the controls. Choices arrive at the
 * Target window as messages and are kept as text lines, while symbol synchronisation goes through
 * a callback into a second list. Both lists are compared whole, so an extra or reordered message
 * fails the test.
 */
#include "app/blocks/key_wizard/key_wizzard_dlg.h"
#include "app/config/config.h"
#include "app/shell/hot_key.h"
#include "app/shell/shell_messages.h"
#include "platform/winui/stdctrls.h"
#include "tests/platform/winui/gui_fixture.h"

#include <boost/serialization/singleton.hpp>

#include <functional>
#include <string>
#include <vector>

using namespace qen::winui::testing;

namespace {

// A reference to the shared instance: assigning to it replaces the contents for the whole process,
// which is how SetUp and TearDown empty the catalogue.
CHotKey& Catalogue() { return boost::serialization::singleton<CHotKey>::get_mutable_instance(); }
CInterfaceConfig& Interface() {
    return boost::serialization::singleton<CConfig>::get_mutable_instance().GetInterfaceConfig();
}

// One posted message as text: "cmd 4402", "sym 2:000001 wizard", "force 0", "formula MACD -1".
std::string Describe(const XMessage& m) {
    // The code decides which parameter types are read, and the pointers are used without a check,
    // so a new case must read exactly the types its sender puts in.
    switch (m.GetCode()) {
        case 1: return "cmd " + std::to_string(m.GetParamAs<XMsgParamULong>(0)->GetValue());
        case 3: {
            const symbol_info& s = m.GetParamAs<XMsgParamSymbol>(0)->GetValue();
            // Only the presence of a byte parameter counts here, not its value. It tells a symbol
            // picked in the wizard from one that follows a command, which is recorded without the
            // suffix.
            return "sym " + std::to_string(s.market) + ":" + s.code + (m.FindParam<XMsgParamByte>() ? " wizard" : "");
        }
        case 7:
            return "formula " + m.GetParamAs<XMsgParamString>(0)->GetValue() + " " +
                   std::to_string(m.GetParamAs<XMsgParamInt>(1)->GetValue());
        case 9: return "force " + std::to_string(m.GetParamAs<XMsgParamByte>(0)->GetValue());
        default: return "code " + std::to_string(m.GetCode());
    }
}

class Target : public CWnd {
public:
    std::vector<std::string> posted;
    // Runs on WM_APP: what a test does inside a modal loop.
    std::function<void()> on_app;

protected:
    LRESULT WindowProc(UINT m, WPARAM wp, LPARAM lp) override {
        if (m == WM_APP && on_app) {
            on_app();
            return 0;
        }
        if (m == QEN_XWM_XMESSAGE) {
            auto* msg = reinterpret_cast<XMessage*>(lp);
            posted.push_back(Describe(*msg));
            // Describe has already copied the message into text, so nothing reads it after the
            // release.
            msg->Release();
            return 0;
        }
        return CWnd::WindowProc(m, wp, lp);
    }
};

using Lines = std::vector<std::string>;

class KeyWizardTest : public GuiTest {
protected:
    // Declared before the wizard, so it is destroyed after it; the wizard holds a pointer to this
    // window.
    Target target;
    std::unique_ptr<CKeyWizzardDlg> wizard;
    Lines broadcast;

    void SetUp() override {
        Catalogue() = CHotKey{};
        // Makes 600000 to 600149. All 150 begin with "600", more than the 100 rows a list may
        // show, so that search runs into the limit.
        for (int i = 0; i < 150; ++i) {
            Catalogue().AddSymbol(symbol_info{1, std::to_string(600000 + i)});
        }
        Catalogue().AddSymbol(symbol_info{2, "000002"});
        const struct {
            int number;
            const char* key;
        } commands[] = {{3, "03"}, {61, "61"}, {89, "89"}, {91, "91"}, {1, "01"}, {115, "115"}};
        for (const auto& c : commands) Catalogue().AddCommand(c.number, c.key, "功能");
        Catalogue().AddFormula("MACD", "平滑异同平均");
        Catalogue().SortItems();
        // The setting is shared by the process too, so synchronisation is switched off here and
        // turned on only by the cases that want it.
        Interface().MMSymbolSync = 0;
        ASSERT_TRUE(CreateTop(target, 0, 0, 800, 600));
    }
    void TearDown() override {
        // The window goes before its object is freed, and both go before the parent window.
        if (wizard && wizard->GetSafeHwnd()) wizard->DestroyWindow();
        wizard.reset();
        target.DestroyWindow();
        Catalogue() = CHotKey{};
        GuiTest::TearDown();
    }
    // The frame's kept wizard, opened by a typed key.
    void Open(wchar_t first_key) {
        wizard = std::make_unique<CKeyWizzardDlg>(&target, first_key);
        wizard->SetSymbolBroadcast([this](const symbol_info& s, unsigned char flag) {
            broadcast.push_back(std::to_string(s.market) + ":" + s.code + " " + std::to_string(flag));
        });
        ASSERT_TRUE(wizard->Create(CKeyWizzardDlg::kTemplate, &target));
        wizard->ShowWindow(SW_SHOW);
        // The first key is posted while the wizard opens, so the edit holds it only after the
        // queue has been pumped.
        Pump();
    }
    static void Type(const std::wstring& text) {
        // Virtual key codes of letters are those of the capitals, so "a" is sent as key A with the
        // text "a". Digits and capitals already equal their key codes.
        for (wchar_t c : text) KeyPress(c >= L'a' && c <= L'z' ? c - L'a' + 'A' : c, std::wstring(1, c));
        Pump();
    }
    std::wstring Input() const {
        CString text;
        wizard->GetDlgItem(CKeyWizzardDlg::kInput)->GetWindowText(text);
        return text.GetString();
    }
    CListBox* List() const { return static_cast<CListBox*>(wizard->GetDlgItem(CKeyWizzardDlg::kResults)); }
};

TEST_F(KeyWizardTest, TypingListsTheCatalogueMatchesInSearchOrderWhileTheSelectionMoves) {
    Open(L'6');
    EXPECT_EQ(Input(), L"6") << "the first key is typed into the edit";
    Type(L"00");
    EXPECT_EQ(Input(), L"600");
    std::vector<std::shared_ptr<CHotKeyData>> expected;
    // The expected rows come from the same search with the same limit, so the test checks the
    // wizard against the catalogue rather than against a fixed list.
    Catalogue().Search("600", expected, CKeyWizzardDlg::kMaxResults);
    ASSERT_EQ(wizard->GetResults().size(), expected.size());
    ASSERT_EQ(List()->GetCount(), static_cast<int>(expected.size()));
    EXPECT_LE(List()->GetCount(), 100);
    for (size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(wizard->GetResults()[i], expected[i]) << i;
        // A row's data is the raw pointer to the object held in the results vector, so rows and
        // results have to change together.
        EXPECT_EQ(List()->GetItemDataPtr(static_cast<int>(i)), expected[i].get());
    }
    CString first;
    List()->GetText(0, first);
    // The code is followed by at least two blanks: six digits and two blanks make the eight
    // characters compared.
    EXPECT_EQ(std::wstring(first.GetString()).substr(0, 8), L"600000  ");
    EXPECT_EQ(List()->GetCurSel(), 0);

    KeyPress(VK_DOWN);
    KeyPress(VK_DOWN);
    Pump();
    EXPECT_EQ(List()->GetCurSel(), 2);
    EXPECT_EQ(CWnd::GetFocus(), wizard->GetDlgItem(CKeyWizzardDlg::kInput)) << "the focus stays in the edit";
    Type(L"01");
    EXPECT_EQ(Input(), L"60001");
    // Typing searches again and puts the selection back on the first row, although the arrow keys
    // had moved it to the third.
    EXPECT_EQ(List()->GetCurSel(), 0);

    // An eleventh character is refused.
    Type(L"234567");
    // Five characters were there and six were typed; the tenth is the 6, and the 7 is dropped.
    EXPECT_EQ(Input(), L"6000123456");
    // Deleting the last character hides the wizard with its results.
    for (int i = 0; i < 10; ++i) KeyPress(VK_BACK, L"\b");
    Pump();
    EXPECT_FALSE(wizard->IsWindowVisible());
    EXPECT_TRUE(wizard->GetResults().empty());
    EXPECT_EQ(List()->GetCount(), 0);
    EXPECT_TRUE(target.posted.empty());
}

// The two "03" cases post the same lines and differ only in the broadcast, so synchronisation adds
// to the messages and replaces none. The broadcast flag is 1 for a symbol chosen directly and 0
// for one that comes with a command.
TEST_F(KeyWizardTest, EnterActsOnTheChosenItemByItsType) {
    const struct {
        const wchar_t* typed;
        bool sync;
        Lines posted;
        Lines broadcast;
    } cases[] = {
        {L"600001", false, {"sym 1:600001 wizard", "force 0"}, {}},
        {L"000002", true, {"sym 2:000002 wizard", "force 0"}, {"2:000002 1"}},
        {L"03", false, {"cmd 4402", "sym 2:000001", "force 0"}, {}},
        {L"03", true, {"cmd 4402", "sym 2:000001", "force 0"}, {"2:000001 0"}},
        // The ranking opens the list its text names: 61 深证A股, the page 1216.
        {L"61", false, {"cmd 4401", "cmd 1216", "cmd 3161"}, {}},
        {L"89", false, {"cmd 4419", "cmd 3110"}, {}},
        {L"91", false, {"cmd 5407", "cmd 6350"}, {}},
        {L"01", false, {"cmd 4407"}, {}},
        {L"Macd", false, {"formula MACD -1"}, {}},  // the frame gives the first key in capitals
        {L"XYZ", false, {}, {}},  // no row: only hides
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.typed, c.typed + wcslen(c.typed)) << " sync " << c.sync);
        // The wizard and the target live on through all the cases, so the lines of the previous
        // case must go first.
        target.posted.clear();
        broadcast.clear();
        Interface().MMSymbolSync = c.sync;
        if (!wizard) Open(c.typed[0]);
        else {
            // Later cases reuse the hidden wizard, as the frame does. The new first key has to
            // start from an empty edit, or text from the case before would spoil the search.
            wizard->SetInitialKey(c.typed[0]);
            wizard->ShowWindow(SW_SHOW);
            Pump();
        }
        // The first character was already delivered on opening: for "600001" only "00001" is typed
        // here.
        Type(c.typed + 1);
        KeyPress(VK_RETURN, L"\r");
        Pump();
        EXPECT_EQ(target.posted, c.posted);
        EXPECT_EQ(broadcast, c.broadcast);
        EXPECT_FALSE(wizard->IsWindowVisible());
        EXPECT_EQ(Input(), L"");
    }
}

// The symbol dialogs' modal wizard takes a symbol without posting anything.
TEST_F(KeyWizardTest, WithPostingOffTheChosenSymbolIsTheResult) {
    // With the opening 6 in front, the inputs are "600002" and "61". The second picks a command,
    // so the dialog still ends with IDOK but its symbol stays the default one.
    const struct {
        const wchar_t* rest;
        symbol_info result;
    } cases[] = {
        {L"00002", symbol_info{1, "600002"}},
        {L"1", symbol_info{}},  // the command 61
    };
    for (const auto& c : cases) {
        CKeyWizzardDlg modal(&target, L'6');
        modal.SetPostResult(false);
        target.on_app = [&] {
            Pump();  // the first key, posted at opening
            Type(c.rest);
            KeyPress(VK_RETURN, L"\r");
        };
        // DoModal blocks, so the keys must come from inside its loop. The message is posted
        // beforehand and waits in the queue until that loop dispatches it to on_app.
        target.PostMessage(WM_APP);
        EXPECT_EQ(modal.DoModal(), IDOK);
        EXPECT_EQ(modal.GetResultSymbol(), c.result);
        // Gives a wrongly posted message the chance to arrive before the list is checked for being
        // empty.
        Pump();
        EXPECT_TRUE(target.posted.empty());
    }
}

TEST_F(KeyWizardTest, OpensAtTheBottomRightOfItsParent) {
    Open(L'6');
    CRect client, window;
    target.GetClientRect(&client);
    // Moves the client rectangle to screen coordinates, which GetWindowRect uses as well; only the
    // bottom right corners are compared, so the wizard's size does not matter.
    target.ClientToScreen(&client);
    wizard->GetWindowRect(&window);
    EXPECT_EQ(window.BottomRight(), client.BottomRight());
}

}  // namespace
