/*
 * Checks how the shortcut page turns key presses into a function's hot key and when that reaches
 * the shared hot key record and the user's file. The fixture adds two keys to the shipped ones, a
 * command key the page may change and a page key it leaves out. Tests select a line, put the focus
 * on the edit and send real key events, then compare the record before and after OK or Cancel. The
 * text form of a key is also tested on its own, without a window.
 */
#include "app/config/config.h"
#include "app/config/pages/page_shortcut_key.h"
#include "tests/app/config/pages/settings_world.h"

using namespace settings_test;
using namespace qen::winui::testing;

namespace {

class ShortcutPage : public settings_world {
protected:
    void SetUp() override
    {
        settings_world::SetUp();
        // Copied before the extra keys go in, so a test can later tell whether the defaults came
        // back exactly.
        shipped = hot_keys().GetHotKeys();
        HotKeyItem add;
        add.Char = 'A';
        add.CmdId = 4204;
        HotKeyItem page_key;
        // This key names a page and no command, so it must not appear among the functions listed.
        page_key.Char = 'P';
        page_key.PageId = 7;
        std::vector<HotKeyItem> keys = shipped;
        keys.push_back(page_key);
        keys.push_back(add);
        hot_keys().SetHotKeys(keys);
    }
    static CHotKeyConfig& hot_keys() { return single<CConfig>().GetHotKeyConfig(); }
    static HotKeyItem key_of(int32_t command)
    {
        HotKeyItem item;
        // The result is not checked: a command without a hot key is not reported here.
        hot_keys().FindHotKey(command, item);
        return item;
    }
    // Selects the function's line, as a click does.
    static void select(CWnd* page, const wchar_t* label)
    {
        CWnd* list = page->GetDlgItem(1158);
        // A start index of -1 searches the whole list from the top, and a missing label gives
        // LB_ERR, which is negative. The assertion then leaves this helper only, not the calling
        // test.
        const auto line = list->SendMessage(LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(label));
        ASSERT_GE(line, 0);
        list->SendMessage(LB_SETCURSEL, static_cast<WPARAM>(line));
        page->SendMessage(WM_COMMAND, MAKEWPARAM(1158, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list->GetSafeHwnd()));
    }

    std::vector<HotKeyItem> shipped;
};

TEST_F(ShortcutPage, KeysPressedInTheEditBecomeTheFunctionsHotKey)
{
    CPageShortcutKey page(&frame);
    CPropertySheet sheet(L"选项", &frame);
    sheet.AddPage(&page);
    run_sheet(sheet, 0, [&](CPropertySheet& s) {
        // The two lines are the shipped function and command 4204.
        EXPECT_EQ(page.GetDlgItem(1158)->SendMessage(LB_GETCOUNT), 2) << "only the changeable functions";
        select(&page, L"加入自选股");
        EXPECT_EQ(text_of(&page, 1223), L"A");
        page.GetDlgItem(1223)->SetFocus();

        KeyPress(VK_CONTROL);
        EXPECT_EQ(text_of(&page, 1223), L"A") << "a modifier alone changes nothing";
        // Both modifiers stay down while F10 is pressed, so the page sees the combination; they
        // are released in reverse order.
        KeyDown(VK_CONTROL);
        KeyDown(VK_SHIFT);
        KeyPress(VK_F10);
        KeyUp(VK_SHIFT);
        KeyUp(VK_CONTROL);
        // The key events must be processed before the edit's text is read.
        Pump();
        EXPECT_EQ(text_of(&page, 1223), L"Ctrl + Shift + F10");
        EXPECT_EQ(page.IsDlgButtonChecked(1132), static_cast<UINT>(BST_CHECKED));
        EXPECT_EQ(key_of(4204).Char, 'A') << "the record changes with OK only";
        s.SendMessage(WM_COMMAND, IDOK, 0);
    });
    const HotKeyItem changed = key_of(4204);
    // 121 is the virtual key code of F10, 0x79. The modifiers are kept in separate flags, not in
    // the code.
    EXPECT_EQ(changed.Char, 121);
    EXPECT_TRUE(changed.Ctrl);
    EXPECT_TRUE(changed.Shift);
    EXPECT_FALSE(changed.Alt);
    CHotKeyConfig reread;
    reread.Load();
    HotKeyItem saved;
    ASSERT_TRUE(reread.FindHotKey(4204, saved));
    EXPECT_EQ(saved.Char, 121);
}

TEST(ShortcutKeyText, KeyNamesAndModifierTexts)
{
    // Modifiers appear in the order Ctrl, Alt, Shift, followed by the key's name. Codes without a
    // name show their number in brackets, so 0x5B gives [91], while 223 has the text 0xDF.
    const struct {
        uint8_t code;
        bool ctrl, alt, shift;
        const wchar_t* text;
    } cases[] = {
        {65, false, false, false, L"A"},       {255, false, false, false, L"[255]"},
        {'7', false, false, false, L"7"},      {32, false, true, false, L"Alt + 空格"},
        {121, true, true, true, L"Ctrl + Alt + Shift + F10"}, {223, false, false, true, L"Shift + 0xDF"},
        {0x5B, false, false, false, L"[91]"},
    };
    for (const auto& c : cases) {
        HotKeyItem key;
        key.Char = c.code;
        key.Ctrl = c.ctrl;
        key.Alt = c.alt;
        key.Shift = c.shift;
        EXPECT_EQ(CPageShortcutKey::KeyText(key), c.text) << static_cast<int>(c.code);
    }
}

TEST_F(ShortcutPage, RestoringDefaultsThenCancelLeavesNoUserHotKeys)
{
    // With the extra keys in the file first, the missing CmdId at the end shows that the file
    // itself was changed.
    hot_keys().Save();  // the user file holds the page's extra keys
    CPageShortcutKey page(&frame);
    CPropertySheet sheet(L"选项", &frame);
    sheet.AddPage(&page);
    run_sheet(sheet, 0, [&](CPropertySheet& s) {
        // The restore takes effect at once, not with OK: Cancel afterwards does not bring the two
        // added keys back.
        press(&page, 1179);
        EXPECT_EQ(page.GetDlgItem(1158)->SendMessage(LB_GETCOUNT), 1) << "the shipped boss key only";
        s.SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(hot_keys().GetHotKeys(), shipped);
    EXPECT_EQ(::read_file(user_file("HotKey.xml")).find("CmdId"), std::string::npos);
}

TEST_F(ShortcutPage, WithoutChangeableFunctionsKeysReachTheEdit)
{
    hot_keys().SetHotKeys({});
    CPageShortcutKey page(&frame);
    CPropertySheet sheet(L"选项", &frame);
    sheet.AddPage(&page);
    run_sheet(sheet, 0, [&](CPropertySheet& s) {
        EXPECT_EQ(page.GetDlgItem(1158)->SendMessage(LB_GETCOUNT), 0);
        page.GetDlgItem(1223)->SetFocus();
        // With no function to assign, the page leaves the key to the edit, which shows the typed
        // character q and not the key name Q.
        KeyPress('Q', L"q");
        Pump();
        EXPECT_EQ(text_of(&page, 1223), L"q");
        s.SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
}

}  // namespace
