// The text company-information view: the stored page or the "no page" line, paging by keys,
// the same symbol reloaded, answers for other symbols ignored, section clicks and the section
// rectangles of titles that no longer fit, and the quick bar's mode switch and symbol steps.
#include "app/config/config.h"
#include "app/lists/info/f10_view.h"
#include "app/shell/cmd_ids.h"
#include "app/shell/symbol_manager.h"
#include "base/replace_file.h"
#include "quote/module/q_events.h"
#include "tests/app/lists/info/info_world.h"

#include <filesystem>

namespace info_test {
namespace {

using qen::winui::testing::Pump;

// A page of `count` lines "line 0" ... with a section title on each tenth line, in code page 936.
std::string Page(int count)
{
    std::string page;
    for (int i = 0; i < count; ++i)
        page += (i % 10 == 0 ? gbk("☆第") + std::to_string(i / 10) + gbk("节☆") : "line " + std::to_string(i)) + "\n";
    page.pop_back();
    return page;
}

class F10ViewTest : public InfoWorld {
protected:
    void SetUp() override
    {
        InfoWorld::SetUp();
        frame = MakeFrame(CSize(800, 400));
        ASSERT_NE(frame, nullptr);
        // Header 40 and ten lines of 22.
        view = CreateViewOf<CF10View>(frame, CRect(0, 0, 700, 40 + 10 * 22));
        ASSERT_NE(view, nullptr);
    }

    void StorePage(const symbol_info& symbol, const std::string& bytes)
    {
        const std::string folder = tree / "Dat/F10/01";
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(qen::replace_file(folder + "/" + symbol.code + "_1.F10", bytes));
    }

    void Show(const symbol_info& symbol)
    {
        view->ChangeSymbol(symbol);
        view->RequestData(false);
    }

    int Key(UINT key)
    {
        MSG msg{};
        msg.hwnd = view->GetSafeHwnd(), msg.message = WM_KEYDOWN, msg.wParam = key;
        return view->OnKeyDown(&msg);
    }

    std::wstring Line(int index) const
    {
        std::wstring_view line;
        return view->GetText().GetLine(index, line) ? std::wstring(line) : L"<none>";
    }

    page_test::TestFrame* frame = nullptr;
    CF10View* view = nullptr;
    const symbol_info stock{1, "000001"}, stock2{1, "000002"};
};

TEST_F(F10ViewTest, KeysPageThroughThirtyLinesTenAtATime)
{
    StorePage(stock, Page(30));
    Show(stock);
    ASSERT_EQ(view->GetText().lines.size(), 30u);
    ASSERT_EQ(view->GetLinesPerPage(), 10);
    const struct {
        UINT key;
        int first;
    } steps[] = {{VK_END, 21},  {VK_DOWN, 21}, {VK_UP, 20}, {VK_NEXT, 30}, {VK_NEXT, 30}, {VK_PRIOR, 20},
                 {VK_HOME, 0},  {VK_UP, 0},    {VK_DOWN, 1}, {VK_PRIOR, 0}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.key);
        EXPECT_NE(Key(step.key), 0);
        EXPECT_EQ(view->GetFirstLine(), step.first);
    }
}

TEST_F(F10ViewTest, ThePageIsReloadedForTheSameSymbolButNotForAnotherOnesAnswer)
{
    Show(stock);
    ASSERT_EQ(view->GetText().lines.size(), 1u);
    EXPECT_EQ(Line(0), L"\t暂无此产品F10资料!");

    StorePage(stock, Page(12));
    Show(stock);  // the same symbol again
    EXPECT_EQ(view->GetText().lines.size(), 12u);
    EXPECT_EQ(view->GetText().sections.size(), 2u);

    StorePage(stock, Page(25));
    auto other = std::make_shared<dm_evt_F10_recovery>();
    other->symbol = stock2;
    view->OnF10RecoveryEvent(other);
    EXPECT_EQ(view->GetText().lines.size(), 12u);
    auto own = std::make_shared<dm_evt_F10_recovery>();
    own->symbol = stock;
    view->OnF10RecoveryEvent(own);
    EXPECT_EQ(view->GetText().lines.size(), 25u);
}

TEST_F(F10ViewTest, SectionsAreClickedOnlyWhereTheyAreDrawn)
{
    StorePage(stock, Page(30));
    Show(stock);
    view->UpdateWindow();
    const std::vector<F10Section>& sections = view->GetText().sections;
    ASSERT_EQ(sections.size(), 3u);
    for (const F10Section& s : sections) ASSERT_FALSE(CRect(s.rect).IsRectEmpty()) << "all fit at 700 pixels";
    const CPoint third = CRect(sections[2].rect).CenterPoint();
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(third.x, third.y));
    EXPECT_EQ(view->GetFirstLine(), 20);

    // One pixel narrower than the third title needs: it is not drawn, and the part of its old
    // place that is still inside the strip does not answer a click.
    const CRect was = sections[2].rect;
    view->MoveWindow(0, 0, was.right - 1 + view->GetQuickBar().ContentWidth(), 260);
    view->RedrawWindow();
    view->UpdateWindow();
    ASSERT_EQ(view->GetSectionStrip().right, was.right - 1);
    EXPECT_FALSE(CRect(sections[1].rect).IsRectEmpty());
    EXPECT_TRUE(CRect(sections[2].rect).IsRectEmpty());
    Key(VK_HOME);
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(was.left + 2, was.CenterPoint().y));
    view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(was.left + 2, was.CenterPoint().y));
    EXPECT_NE(view->GetFirstLine(), 20);
}

TEST_F(F10ViewTest, TheQuickBarSwitchesToTheWebPageAndStepsThroughTheList)
{
    CInterfaceConfig& ui = single<CConfig>().GetInterfaceConfig();
    ui.F10Mode = 1;
    view->OnQuickBarCommand(CF10View::kWebMode);
    Pump();
    EXPECT_EQ(ui.F10Mode, 0);
    ASSERT_FALSE(frame->delivered.empty());
    EXPECT_EQ(frame->delivered.back().code, 1);
    EXPECT_EQ(frame->delivered.back().first, "4416");

    // The screen shows the main board of market 1.
    SectionCmdIds().Add(0x0102);
    const int page = GetSectionCmdId(0x0102);
    CSymbolManager& symbols = single<CSymbolManager>();
    symbols.SetCurrentPage(page, 0);
    symbols.SetCurrentSymbol(stock, 0);
    for (const int command : {CF10View::kNextSymbol, CF10View::kPrevSymbol}) {
        symbol_info expected;
        ASSERT_TRUE(command == CF10View::kNextSymbol ? symbols.GetNextSymbol(stock, expected, 0)
                                                     : symbols.GetPrevSymbol(stock, expected, 0));
        frame->Forget();
        view->OnQuickBarCommand(static_cast<unsigned long>(command));
        Pump();
        std::vector<std::string> seen;
        for (const page_test::Delivered& d : frame->delivered) seen.push_back(std::to_string(d.code) + " " + d.first);
        EXPECT_EQ(seen, (std::vector<std::string>{"3 " + std::to_string(expected.market) + ":" + expected.code, "9 0"}));
    }
    symbols.ResetSymbolList(page);
    SectionCmdIds().Reset(kFirstSectionCmdId);
}

}  // namespace
}  // namespace info_test
