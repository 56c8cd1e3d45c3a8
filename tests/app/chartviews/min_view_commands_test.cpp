// The intraday view's keys, quick-bar commands, view commands and context menus: the cross-hair
// over the minute positions, the K-line chart opened by key or period, the pinned symbol, the
// days by Alt and a digit, the related-quotes toggle and the menus' entries.
#include "app/charts/pane_quick_bar.h"
#include "app/charts/ta_study.h"
#include "app/shell/xmessage.h"
#include "data/xmincontext.h"
#include "platform/winui/menu.h"
#include "platform/winui/testing.h"
#include "tests/app/chartviews/min_view_world.h"
#include "tests/app/charts/xw_min_fixture.h"

#include <string>
#include <vector>

using namespace min_view_test;
using namespace qen::winui::testing;

namespace {

// Sends keys to the view's window and reads back what the view sent to the frame, so the tests see
// the effect of a key and not of a direct method call.
class MinViewCommands : public MinViewWorld {
protected:
    void Press(int vk, int modifier = 0)
    {
        // Keys go to the focused window, so focus is set for each press. The modifier stays down
        // around the key, and the final Pump lets queued messages take effect before the caller
        // checks.
        view->SetFocus();
        if (modifier) KeyDown(modifier);
        KeyPress(vk);
        if (modifier) KeyUp(modifier);
        Pump();
    }
    // The codes and first parameters that reached the frame since the last call.
    std::vector<std::string> Posted()
    {
        // Pumping first brings messages still in the queue into the list; forgetting them
        // afterwards makes the next call start empty. A message with code 1 and first parameter
        // 4403 reads "1:4403".
        Pump();
        std::vector<std::string> posted;
        for (const page_test::Delivered& d : frame->delivered) posted.push_back(std::to_string(d.code) + ":" + d.first);
        frame->Forget();
        return posted;
    }
};

struct MenuItem {
    UINT id;
    std::wstring text;
    HMENU sub;
    UINT state;
};

std::vector<MenuItem> Items(HMENU menu)
{
    std::vector<MenuItem> items;
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        wchar_t text[64] = {};
        ::GetMenuString(menu, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
        // Win32 gives -1 as the id of an entry that opens a sub-menu, so such entries are found by
        // text and followed through `sub`, which is null for plain entries. Text is cut at 63
        // characters.
        items.push_back({::GetMenuItemID(menu, i), text, ::GetSubMenu(menu, i),
                         ::GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION)});
    }
    return items;
}

// Searches one level only and returns a pointer into `items`, so the vector has to be a named one
// that outlives the result.
const MenuItem* Find(const std::vector<MenuItem>& items, const std::wstring& text)
{
    for (const MenuItem& item : items)
        if (item.text == text) return &item;
    return nullptr;
}

TEST_F(MinViewCommands, LeftWrapsFromTheFirstMinuteAndRightStaysAtTheLast)
{
    view->ApplySymbol(kStock);
    const int perDay = view->GetMinutesPerDay();
    // A full day and 30 minutes of a second one. Positions run on across the days, so the last is
    // perDay + 29; with 240 minutes a day that is 269 of 270 positions.
    view->ReplaceMinContext(xw_min_test::Minutes(kStock, perDay, {perDay, 30}));
    ASSERT_EQ(view->GetMinutePositions(), perDay + 30);

    Press(VK_RIGHT);
    ASSERT_TRUE(view->IsCrossShown());
    EXPECT_EQ(view->GetCrossPosition(), 0) << "a first Right shows the cross at the first minute";
    Press(VK_LEFT);
    EXPECT_EQ(view->GetCrossPosition(), perDay + 29) << "Left at the first minute wraps to the last";
    Press(VK_RIGHT);
    EXPECT_EQ(view->GetCrossPosition(), perDay + 29) << "Right at the last minute stays";
    Press(VK_ESCAPE);
    EXPECT_FALSE(view->IsCrossShown());
    // Nothing in the test cleared the frame's list before this, so the check covers the arrow keys
    // as well as Esc.
    EXPECT_TRUE(Posted().empty()) << "Esc with a cross only hides it";
    Press(VK_LEFT);
    EXPECT_EQ(view->GetCrossPosition(), perDay + 29) << "a first Left shows the cross at the last minute";
}

TEST_F(MinViewCommands, KeysAndPeriodsOpenTheKLineChart)
{
    view->ApplySymbol(kStock);
    // Drops whatever showing the symbol sent, so that the comparison below sees the key's message
    // alone.
    frame->Forget();
    Press(VK_F5);
    EXPECT_EQ(Posted(), std::vector<std::string>{"1:4403"});
    Press(VK_RETURN);
    EXPECT_EQ(Posted(), std::vector<std::string>{"1:4403"});

    struct Case {
        int entry;
        std::string type;
    };
    // The period type cannot be computed from the entry: 21 gives 1 and 26 gives 6, but 27 gives
    // 101, and the last two cross over, 31 giving 106 and 32 giving 105. The order of the messages
    // matters too: the page change to 4403 comes before the type meant for it.
    for (const Case& c : {Case{21, "1"}, Case{26, "6"}, Case{27, "101"}, Case{31, "106"}, Case{32, "105"}}) {
        view->OnQuickBarCommand(static_cast<unsigned long>(c.entry));
        EXPECT_EQ(Posted(), (std::vector<std::string>{"1:4403", "5:" + c.type, "9:1"})) << c.entry;
        EXPECT_EQ(view->GetPeriodBar().GetItems().front().state, XWQuickBar::kChecked) << "分时 stays selected";
    }
}

TEST_F(MinViewCommands, AltAndADigitShowThatManyDaysAndAltZeroTen)
{
    view->ApplySymbol(kStock);
    Press('3', VK_MENU);
    EXPECT_EQ(view->GetDays(), 3);
    Press('0', VK_MENU);
    EXPECT_EQ(view->GetDays(), 10);
    // The menu command for one day; the ten-day entry at the other end of that menu has id 6560.
    view->OnCommand(6551);
    EXPECT_EQ(view->GetDays(), 1);
}

TEST_F(MinViewCommands, SlashStepsTheBottomBarAndWrapsToTheRelatedQuotesToggle)
{
    view->ApplySymbol(kIndex);
    ASSERT_EQ(BarIds(), (std::vector<int>{9, 2, 3, 7, 8}));
    Press(VK_OEM_2);
    EXPECT_EQ(view->GetStudyKind(), CMinView::kIndicator) << "from 2 to the next entry, 3";
    // Selects the last entry of the bar directly, so that the next slash has to wrap.
    view->OnQuickBarCommand(CMinView::kAdvanceDecline);
    // After 8 the bar wraps to entry 9: the related quotes in the lower quarter, the kind kept.
    Press(VK_OEM_2);
    ASSERT_TRUE(view->IsRelatedShown());
    ASSERT_NE(view->GetRelatedView(), nullptr);
    // Entry 9 is a toggle beside the study kinds, so two entries are checked at once.
    EXPECT_EQ(Checked(), (std::vector<int>{9, CMinView::kAdvanceDecline}));
    EXPECT_EQ(view->GetStudyKind(), CMinView::kAdvanceDecline);
    CRect related;
    view->GetRelatedView()->GetWindowRect(&related);
    view->ScreenToClient(&related);
    // The client area is 800 by 600, and a quarter of the height is 150, so the related view
    // starts at 450. The time row then ends at 432, against 583 without it.
    EXPECT_EQ(related, CRect(0, 450, 800, 600));
    EXPECT_EQ(view->GetTimeRect().bottom, 450 - 16 - 1 - 1) << "above the bar, moved up by one";

    view->OnQuickBarCommand(CMinView::kRelatedQuotes);
    EXPECT_FALSE(view->IsRelatedShown());
    EXPECT_FALSE(view->GetRelatedView()->IsWindowVisible()) << "kept hidden for the next showing";
    EXPECT_EQ(Checked(), std::vector<int>{CMinView::kAdvanceDecline});
    EXPECT_EQ(view->GetTimeRect().bottom, 600 - 16 - 1);
}

TEST_F(MinViewCommands, APinnedSymbolIgnoresTheGroupsSymbolUntilUnpinned)
{
    view->ApplySymbol(kStock);
    view->PinSymbol(kFutures);
    // The symbol arrives as a message, the way another view of the group would announce it; the
    // pin has to hold against this route.
    auto* msg = new XMessage(3);
    msg->AddParam(std::make_shared<XMsgParamSymbol>("Symbol", kIndex));
    view->OnMessage(msg);
    msg->Release();
    EXPECT_EQ(view->GetCurrentSymbol(), kFutures);
    EXPECT_EQ(view->GetPinnedSymbol(), kFutures);

    // 6507 clears the pin, leaving a default symbol_info as the sign that nothing is pinned. Only
    // then does the change to kIndex go through, and 6508 pins what is current at that moment.
    view->OnCommand(6507);
    EXPECT_EQ(view->GetPinnedSymbol(), symbol_info{});
    view->ChangeSymbol(kIndex);
    EXPECT_EQ(view->GetCurrentSymbol(), kIndex);
    view->OnCommand(6508);
    EXPECT_EQ(view->GetPinnedSymbol(), kIndex) << "pins the current symbol";
}

TEST_F(MinViewCommands, IndicatorSubPaneMenuOffersTheFifteenFormulasAndTheirParameters)
{
    view->ApplySymbol(kStock);
    view->OnQuickBarCommand(CMinView::kIndicator);
    CMenu menu;
    // The menu depends on the pane under the point, and for the sub-pane on the kind shown there,
    // so the indicator is selected before the menu is built.
    view->BuildContextMenu(menu, view->GetSubRect().CenterPoint());
    const std::vector<MenuItem> items = Items(menu);
    ASSERT_GE(items.size(), 2u);
    EXPECT_EQ(items[0].text, L"选择指标");
    ASSERT_NE(items[0].sub, nullptr);
    const std::vector<MenuItem> formulas = Items(items[0].sub);
    const wchar_t* names[] = {L"MACD", L"DMI", L"DMA", L"FSL", L"TRIX", L"BRAR", L"CR", L"VR",
                              L"OBV",  L"RSI", L"WR",  L"KDJ", L"CCI",  L"ROC",  L"MTM"};
    ASSERT_EQ(formulas.size(), std::size(names));
    for (size_t i = 0; i < formulas.size(); ++i) {
        EXPECT_EQ(formulas[i].id, 39001 + i);
        EXPECT_EQ(formulas[i].text, names[i]);
    }
    EXPECT_EQ(items[1].id, 6501u);
    EXPECT_EQ(items[1].text, L"设置指标参数");

    // Ids count from 39001 in the order of the names, so 39010 is index 9, RSI.
    view->OnCommand(39010);
    EXPECT_EQ(view->GetIndicatorPane().GetFormulaName(0), "RSI");
}

TEST_F(MinViewCommands, PriceMenuOffersDaysExceptForMarketSixteenAndTicksTheDaysShown)
{
    struct Case {
        symbol_info symbol;
        bool days;
        bool quoteByList;  // 4401 and "云笔"; else 4423
    };
    // The two flags vary separately: the futures symbol has the days but quotes by 4423, while
    // market 16 has neither the days nor 4401.
    for (const Case& c : {Case{kStock, true, true}, Case{kFutures, true, false}, Case{symbol_info{16, "HK0001"}, false, false}}) {
        view->ApplySymbol(c.symbol);
        // Two days, so the tick is expected on the second entry, counts[1], and not on the first,
        // where an untouched default of one day would put it.
        view->SetDays(2);
        CMenu menu;
        view->BuildContextMenu(menu, view->GetPriceRect().CenterPoint());
        const std::vector<MenuItem> items = Items(menu);
        ASSERT_NE(Find(items, L"切换操作"), nullptr);
        const std::vector<MenuItem> switching = Items(Find(items, L"切换操作")->sub);
        EXPECT_EQ(Find(switching, L"云笔") != nullptr, c.quoteByList) << c.symbol.code;
        EXPECT_EQ(Find(switching, L"行情报价")->id, c.quoteByList ? 4401u : 4423u) << c.symbol.code;
        ASSERT_NE(Find(items, L"固定品种"), nullptr);
        const std::vector<MenuItem> pin = Items(Find(items, L"固定品种")->sub);
        EXPECT_TRUE(Find(pin, L"取消固定品种")->state & MF_GRAYED) << "nothing pinned";
        const MenuItem* days = Find(items, L"多日分时");
        ASSERT_EQ(days != nullptr, c.days) << c.symbol.code;
        // For market 16 the absent entry is the expected result, and there is no sub-menu to read.
        if (!days) continue;
        const std::vector<MenuItem> counts = Items(days->sub);
        ASSERT_EQ(counts.size(), 10u);
        EXPECT_EQ(counts[0].text, L"当日分时");
        EXPECT_EQ(counts[9].text, L"近10日分时");
        EXPECT_EQ(counts[9].id, 6560u);
        EXPECT_TRUE(counts[1].state & MF_CHECKED);
        EXPECT_FALSE(counts[0].state & MF_CHECKED);
    }
}

TEST_F(MinViewCommands, ChosenOverlaysStopAtThreeAndRepeatsAreRefused)
{
    view->ApplySymbol(kStock);
    view->AddChosenOverlay(kIndex);
    // The repeat is refused with a box and takes no place, so the two symbols added next bring the
    // count to exactly three.
    view->AddChosenOverlay(kIndex);
    EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{L"该品种已经是叠加品种，请继续选择其他品种进行添加！"});
    boxes.clear();
    view->AddChosenOverlay(kFutures);
    view->AddChosenOverlay(symbol_info{1, "000002"});
    ASSERT_EQ(view->GetOverlayCount(), 3);
    // Each way of adding meets the same limit. 000003 is not an overlay yet, so its refusal comes
    // from the count and not from the check for repeats.
    for (const uint8_t kind : {CMinView::kChosen, CMinView::kMainIndex, CMinView::kIndustryIndex}) {
        boxes.clear();
        if (kind == CMinView::kChosen) view->AddChosenOverlay(symbol_info{1, "000003"});
        else view->AddIndexOverlay(kind);
        EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{L"已经超过最大叠加品种数量，不能继续添加！"}) << int(kind);
        EXPECT_EQ(view->GetOverlayCount(), 3);
    }
    // Removes all the overlays at once.
    view->OnCommand(6505);
    EXPECT_EQ(view->GetOverlayCount(), 0);
}

}  // namespace
