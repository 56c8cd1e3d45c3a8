// The K-line view's symbol and the events of the world: which symbol it shows (fixed,
// composite), which data events make it read again, and which leave it alone.
#include "app/charts/pane_quick_bar.h"
#include "app/charts/ta_study.h"
#include "base/common/xstr.h"
#include "dmc/BlockApi.h"
#include "quote/module/q_events.h"
#include "tests/app/chartviews/ta_view_world.h"

#include <boost/property_tree/ptree.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace ta_view_test {
namespace {

using qen::winui::testing::Pump;

class TAViewSymbols : public TAViewWorld {
protected:
    template <class Event>
    static std::shared_ptr<Event> Symbol(const symbol_info& symbol, uint16_t type = 0)
    {
        auto e = std::make_shared<Event>();
        e->symbol = symbol;
        // The type is set only on events that have such a member; for one without it the branch is
        // dropped at compile time and the argument is ignored, so one helper serves both sorts.
        if constexpr (requires { e->type; }) e->type = type;
        return e;
    }

    // FillView in the test world opens this same symbol, so `own` must stay equal to it: the tests
    // take it as the symbol shown. `other` differs in the code alone, not in the market.
    const symbol_info own{1, "600000"}, other{1, "600001"};
};

TEST_F(TAViewSymbols, ACompositeSymbolSwitchesToDayAndBackKeepsIt)
{
    ASSERT_TRUE(MakeView(200));
    const block_info composite{XStr::UTF82GBK("自定义组合商品"), "T58"};
    const symbol_info index{1, "880058"};
    ASSERT_LT(BlockApi::Create(composite.category, composite.name), 100);
    ASSERT_LT(BlockApi::SetBlockIndex(composite, index), 100);
    // Starting from a 5-minute chart makes the period 101 checked below the work of OpenSymbol,
    // not a leftover of the setup.
    view->OnHistoryType(2);

    view->OpenSymbol(index);
    EXPECT_EQ(view->GetTAData()->XDataType(), 3);
    EXPECT_EQ(view->GetHistoryType(), 101);
    const auto& entries = view->GetCommandBar()->GetItems();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.front().id, CTAView::kComboRefreshEntry);
    // Going back to a plain symbol undoes the composite's data type and its refresh entry, but not
    // the period: the chart stays on 101 and does not return to 2.
    view->ChangeSymbol(own);
    EXPECT_EQ(view->GetTAData()->XDataType(), 0);
    EXPECT_EQ(view->GetHistoryType(), 101);
    for (const XQuickBarItem& entry : view->GetCommandBar()->GetItems()) EXPECT_NE(entry.id, CTAView::kComboRefreshEntry);
    BlockApi::Remove(composite);
}

TEST_F(TAViewSymbols, AFixedSymbolWinsOverTheGroups)
{
    ASSERT_TRUE(MakeView(200));
    // The fixed symbol also differs from the one MakeView opened, so the check fails both if
    // ChangeSymbol gets through and if SetFixedSymbol leaves the old symbol in place.
    view->SetFixedSymbol(symbol_info{2, "000001"});
    view->ChangeSymbol(other);
    EXPECT_EQ(view->GetCurrentSymbol(), (symbol_info{2, "000001"}));
}

// Which events of which symbol and type make the view read its bars again.
TEST_F(TAViewSymbols, EventsReadOnlyWhatConcernsTheView)
{
    struct Case {
        const char* what;
        unsigned short period;
        std::function<std::shared_ptr<qen::evt::evtbase>()> event;
        // Expected calls of ReadHistoryData and ReadTmkData on the data object, counted from after
        // the period switch.
        int historyReads, tmkReads;
    };
    const symbol_info me = own;
    // A period reads on events of the bars it is built from, not of its own number: period 3
    // answers to history of type 2, since 15-minute bars are made of 5-minute ones, and ignores
    // type 101. Likewise type 1 concerns period 2 but not 101, and type 201 concerns period 203
    // but not 2.
    const std::vector<Case> cases = {
        {"history of the 5-minute base on 15 minutes", 3,
         [&] { return Symbol<dm_evt_history_recovery>(me, 2); }, 1, 0},
        {"history of the day on 15 minutes", 3, [&] { return Symbol<dm_evt_history_recovery>(me, 101); }, 0, 0},
        {"history of another symbol", 101, [&] { return Symbol<dm_evt_history_recovery>(other, 101); }, 0, 0},
        {"minute bars on 5 minutes", 2, [&] { return Symbol<dm_evt_new_tmk>(me, 1); }, 0, 1},
        {"second bars on 5 minutes", 2, [&] { return Symbol<dm_evt_tmk_recovery>(me, 201); }, 0, 0},
        {"second bars on 15 seconds", 203, [&] { return Symbol<dm_evt_new_tmk>(me, 201); }, 0, 1},
        {"minute bars on the day", 101, [&] { return Symbol<dm_evt_new_tmk>(me, 1); }, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(MakeView(200));
        view->OnHistoryType(c.period);
        // Both counters are reset after OnHistoryType, because reads caused by switching the
        // period would otherwise be counted as the event's.
        data->reads.clear();
        data->tmkReads = 0;
        const auto evt = c.event();
        // The handler is called directly, picked by the event's kind. A row with a further kind of
        // event needs a case here, or it ends up in OnNewTmkEvent.
        switch (evt->kind()) {
            case 1116: view->OnHistoryRecoveryEvent(evt); break;
            case 1113: view->OnTmkRecoveryEvent(evt); break;
            default: view->OnNewTmkEvent(evt); break;
        }
        EXPECT_EQ(static_cast<int>(data->reads.size()), c.historyReads);
        EXPECT_EQ(data->tmkReads, c.tmkReads);
    }
}

TEST_F(TAViewSymbols, AnOverlaysSnapshotCountsOnlyOnDayPeriods)
{
    ASSERT_TRUE(MakeView(200));
    ASSERT_TRUE(view->AddOverlapSymbol(other));
    // The overlay's data is replaced by a recording object, so its memoryReads shows whether the
    // view passed the snapshot event on to the overlay at index 0.
    boost::shared_ptr<MemoryBars> overlay(new MemoryBars);
    view->ReplaceOverlapData(0, overlay);
    view->OnNewMemoryEvent(Symbol<dm_evt_new_memory>(other));
    EXPECT_EQ(overlay->memoryReads, 1);
    view->OnHistoryType(2);
    view->OnNewMemoryEvent(Symbol<dm_evt_new_memory>(other));
    // The count runs on from the first event and is not reset, so staying at 1 means the second
    // event read nothing.
    EXPECT_EQ(overlay->memoryReads, 1) << "a 5-minute chart";
}

TEST_F(TAViewSymbols, ServerAnalysisDataOfTheSymbolOrItsIndustryIndexRefreshes)
{
    ASSERT_TRUE(MakeView(200));
    // The symbol's QEN industry block with an index of its own.
    const block_info industry{XStr::UTF82GBK("QEN行业"), XStr::UTF82GBK("测试行业")};
    const symbol_info industryIndex{1, "880958"};
    ASSERT_LT(BlockApi::Create(industry.category, industry.name), 100);
    ASSERT_TRUE(BlockApi::AddMember(industry, own));
    ASSERT_LT(BlockApi::SetBlockIndex(industry, industryIndex), 100);
    // The view can only react to the index if the lookup leads from the symbol through its block
    // to that index. Checking this first keeps a failed block setup from looking like a fault of
    // the view.
    ASSERT_EQ(BlockApi::GetSymbolQenHyIndex(own), industryIndex);

    // Tells whether an event made the view report a chart state to its frame. The old states are
    // cleared first, and the queue has to be pumped before looking, as the states arrive as posted
    // messages.
    const auto refreshes = [this](const symbol_info& symbol) {
        frame->states.clear();
        view->OnNewTaMemoryEvent(Symbol<dm_evt_new_ta_memory>(symbol, 101));
        Pump();
        return !frame->states.empty();
    };
    const struct {
        const char* what;
        symbol_info symbol;
        bool refreshes;
    } cases[] = {
        {"the symbol", own, true},
        {"its QEN industry index", industryIndex, true},
        {"neither the symbol nor one of its indexes", other, false},
    };
    // EXPECT rather than ASSERT lets the remaining cases run after a failure and the block still
    // be removed at the end.
    for (const auto& c : cases) EXPECT_EQ(refreshes(c.symbol), c.refreshes) << c.what;
    view->OnHistoryType(2);
    EXPECT_FALSE(refreshes(own)) << "day periods only";
    EXPECT_FALSE(refreshes(industryIndex)) << "day periods only";
    BlockApi::Remove(industry);
}

TEST_F(TAViewSymbols, ANewTradingDayOfTheMarketReopensTheSymbol)
{
    ASSERT_TRUE(MakeView(200));
    ASSERT_FALSE(view->IsDataRequested());
    // Action 1 must leave the request flag down and action 2 must raise it. The order counts: the
    // same view is used for both, so a flag raised by action 2 could still be up when action 1 is
    // checked.
    for (const uint8_t action : {1, 2}) {
        auto e = std::make_shared<dm_evt_market_action>();
        e->market = 1;
        e->action = action;
        view->OnMarketActionEvent(e);
        EXPECT_EQ(view->IsDataRequested(), action == 2) << int(action);
        EXPECT_EQ(view->GetCurrentSymbol(), own);
    }
}

TEST_F(TAViewSymbols, InLinkageTheLinkedRangeReadsFromItsStart)
{
    ASSERT_TRUE(MakeView(200));
    CBaseView::SettingsNode node;
    node.put("<xmlattr>.ViewType", "7");
    node.put("<xmlattr>.Linkage", "1");
    node.put_child("Windows", {});
    // The linkage is switched on by loading settings, and this has to come before the first
    // ShowInterval, whose reads are counted from zero.
    ASSERT_TRUE(view->LoadSettings(node));
    qen::xdatetime from, to;
    from.set_datetime(2024, 3, 1, 9, 30, 15);
    to.set_datetime(2024, 6, 1, 15, 0, 0);
    // The 200 bars held are days 2801 to 3000 after 2024-01-01, so a start in March 2024 lies
    // before all of them and calls for a read by date. MemoryBars just records the request and its
    // bars stay as they are, so the calls below can't be satisfied by newly loaded bars.
    view->ShowInterval(101, from, to);
    ASSERT_EQ(data->dateReads.size(), 1u);
    EXPECT_EQ(data->dateReads[0].first, from.get_date());
    view->ShowInterval(101, from, to);
    EXPECT_EQ(data->dateReads.size(), 1u) << "the same range";
    qen::xdatetime later = from;
    later.set_datetime(2024, 4, 1, 9, 30, 0);
    // 1 April lies after the 1 March already asked for, so the earlier read covers it and the
    // count stays at 1.
    view->ShowInterval(101, later, to);
    EXPECT_EQ(data->dateReads.size(), 1u) << "a later start is held already";
}

}  // namespace
}  // namespace ta_view_test
