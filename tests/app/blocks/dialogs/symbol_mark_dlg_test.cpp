/*
 * Runs the symbol mark dialog in its real modal loop and checks what it leaves in the process-wide
 * mark configuration, then checks the size and key handling of the tip that shows a note. The
 * dialog tests go through Mark, which installs hooks first and then calls DoModal; the hooks fill
 * in the controls while the loop runs. The configuration is a singleton that outlives the fixture,
 * so TearDown has to clear the marks itself.
 */
#include "app/blocks/dialogs/add_symbol_mark_dlg.h"
#include "app/charts/chart_color.h"
#include "app/config/config.h"
#include "base/common/text_codec.h"
#include "base/common/xpath.h"
#include "platform/winui/testing.h"
#include "tests/platform/winui/gui_fixture.h"

#include <boost/serialization/singleton.hpp>

#include <unistd.h>

#include <filesystem>

namespace {

namespace ui = qen::winui::testing;

CSymbolMarkConfig& Marks() { return boost::serialization::singleton<CConfig>::get_mutable_instance().GetSymbolMarkConfig(); }

// The mark file goes to a folder of the test's own.
class SymbolMarkDialog : public GuiTest {
protected:
    void SetUp() override
    {
        root = std::filesystem::temp_directory_path() / ("mark_dlg_" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "User");
        // The lambda keeps its own copy of the path as a string. The program it reports lies in
        // bin, beside the User folder made above.
        XPath::SetProgramFileSource([r = root.string()] { return r + "/bin/velmor"; });
    }
    void TearDown() override
    {
        XPath::SetProgramFileSource(nullptr);
        std::filesystem::remove_all(root);
        // Mark's hooks capture its locals by reference, so they must not stay installed once a
        // test is over.
        ui::ResetHooks();
        for (const symbol_info& s : symbols)
            Marks().SetMark(SymbolMarkItem{"", "", s.market, s.code, -1}, false);
        GuiTest::TearDown();
    }
    // Types the mark and OKs; answers whether the dialog closed, with the message boxes shown.
    bool Mark(const std::wstring& text, std::vector<std::wstring>& boxes, COLORREF* shown_color = nullptr)
    {
        ui::AnswerMessageBoxes([&](const ui::MessageBoxCall& call) {
            boxes.push_back(call.text);
            return IDOK;
        });
        bool closed = true;
        ui::OnModalLoop([&](CWnd* dialog) {
            if (shown_color)
                *shown_color = static_cast<CAddSymbolMarkDlg*>(dialog)->GetColor();
            dialog->SetDlgItemText(CAddSymbolMarkDlg::kMark, text.c_str());
            dialog->SetDlgItemText(CAddSymbolMarkDlg::kNote, L" 看好 ");
            dialog->SendMessage(WM_COMMAND, IDOK, 0);
            // Still visible after OK means the dialog refused the text. Without the cancel,
            // DoModal would not return and the test would hang.
            if (dialog->GetSafeHwnd() && dialog->IsWindowVisible()) {
                closed = false;
                dialog->SendMessage(WM_COMMAND, IDCANCEL, 0);
            }
        });
        CAddSymbolMarkDlg dialog;
        dialog.SetSymbols(symbols);
        const INT_PTR result = dialog.DoModal();
        // `closed` starts as true and would stay so if the hook never ran, so the result has to be
        // IDOK as well.
        return closed && result == IDOK;
    }
    static std::string MarkOf(const symbol_info& s)
    {
        // The dash tells a symbol without an entry from one whose stored mark is empty.
        SymbolMarkItem item;
        return Marks().FindMark(s, item) ? item.Mark : std::string("-");
    }

    std::filesystem::path root;
    std::vector<symbol_info> symbols{{1, "000001"}, {1, "000002"}, {2, "600000"}};
};

// The limit applies after trimming: two blanks, six characters and two blanks are ten typed
// characters, yet they pass, while seven without blanks bring up the message box.
TEST_F(SymbolMarkDialog, SixCharactersWithoutTheBlanksAreTheMost)
{
    const struct {
        std::wstring typed;
        bool accepted;
    } cases[] = {
        {L"龙头一二三四", true},
        {L"  龙头一二三四  ", true},
        {L"龙头一二三四五", false},
    };
    for (const auto& c : cases) {
        std::vector<std::wstring> boxes;
        EXPECT_EQ(Mark(c.typed, boxes), c.accepted);
        EXPECT_EQ(boxes, c.accepted ? std::vector<std::wstring>{} : std::vector<std::wstring>{L"标记不能超过6个字"});
        if (c.accepted) {
            SymbolMarkItem item;
            // Looks at the last of the three symbols, in the other market, so a mark given only to
            // the first would fail.
            ASSERT_TRUE(Marks().FindMark(symbols[2], item));
            EXPECT_EQ(item.Mark, qen::text::wide_to_gbk(L"龙头一二三四"));
            EXPECT_EQ(item.Note, qen::text::wide_to_gbk(L"看好"));
        }
    }
}

TEST_F(SymbolMarkDialog, AnEmptyMarkUnmarksEverySymbolAndNoColourMeansThePaletteColour)
{
    // Only the first symbol starts with a mark, and its colour is -1. "B" must therefore replace
    // one mark and add two.
    Marks().SetMark(SymbolMarkItem{"A", "", 1, "000001", -1}, false);
    std::vector<std::wstring> boxes;
    COLORREF shown = 0;
    ASSERT_TRUE(Mark(L"B", boxes, &shown));
    EXPECT_EQ(shown, XGetColor(CAddSymbolMarkDlg::kDefaultColorSlot));
    for (const symbol_info& s : symbols)
        EXPECT_EQ(MarkOf(s), "B");
    ASSERT_TRUE(Mark(L"   ", boxes));
    for (const symbol_info& s : symbols)
        EXPECT_EQ(MarkOf(s), "-");
}

}  // namespace

#include "app/blocks/dialogs/symbol_mark_tip.h"

namespace {

// The cases follow width = max(104, note + 4) and height = 2 * note + 6: a 150 by 20 note gives
// 154 by 46, and a 100 wide one lands exactly on the minimum.
TEST(SymbolMarkTipSize, AtLeastAHundredAndFourWideAndTwoLinesHigh)
{
    const struct {
        CSize note, tip;
    } cases[] = {
        {{12, 14}, {104, 34}},
        {{100, 14}, {104, 34}},
        {{150, 20}, {154, 46}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CSymbolMarkTip::SizeFor(c.note), c.tip) << c.note.cx;
}

TEST_F(SymbolMarkDialog, TheTipFitsItsNoteAndPassesKeysToItsOwner)
{
    RecordingWnd owner;
    ASSERT_TRUE(CreateTop(owner, 0, 0, 200, 200));
    CSymbolMarkTip tip;
    ASSERT_TRUE(tip.Create(&owner));
    tip.SetMark(L"龙头", L"");
    CRect r;
    tip.GetWindowRect(&r);
    EXPECT_EQ(r.Width(), 104) << "an empty note measures one character";
    tip.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    tip.SendMessage(WM_KEYUP, VK_DOWN, 0);
    // Lets keys that were passed on by posting reach the owner before its record is read.
    ui::Pump();
    EXPECT_EQ(owner.Only({WM_KEYDOWN, WM_KEYUP}), (std::vector<UINT>{WM_KEYDOWN, WM_KEYUP}));
    tip.DestroyWindow();
    owner.DestroyWindow();
}

}  // namespace
