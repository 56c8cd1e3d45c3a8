// The reports' test world: the quote lists' world with a market 2 (a copy of market 1's board),
// the quote list and the reports registered with the view factory, stand-in classes for the
// children not built here (view types 47, 59 and 23) and pop-up menus read and answered.
#pragma once

#include "app/lists/quote/quote_list_views.h"
#include "app/lists/reports/quote_report_views.h"
#include "app/pages/view_manager.h"
#include "tests/app/lists/quote/quote_list_view_world.h"

#include <functional>
#include <vector>

namespace quote_report_test {

using namespace quote_list_test;

// A child of a type not built here: keeps the pages it is sent and the scrolls it receives.
class StandInChild : public CBaseView {
public:
    int OnCommand(UINT id) override
    {
        pages.push_back(id);
        return 1;
    }
    std::vector<UINT> pages;
    std::vector<std::pair<UINT, WPARAM>> scrolls;

protected:
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override
    {
        if (message == WM_HSCROLL || message == WM_VSCROLL) scrolls.emplace_back(message, wp);
        return CBaseView::WindowProc(message, wp, lp);
    }
};

class ComboStandIn : public StandInChild {
    DECLARE_DYNCREATE(ComboStandIn)

public:
    uint16_t GetViewType() override { return 47; }
};

class BlockIndexStandIn : public StandInChild {
    DECLARE_DYNCREATE(BlockIndexStandIn)

public:
    uint16_t GetViewType() override { return 23; }
};

// A view whose window cannot be made.
class FailingView : public CBaseView {
    DECLARE_DYNCREATE(FailingView)

protected:
    int OnCreate(LPCREATESTRUCT) override { return -1; }
};

class QuoteReportWorld : public QuoteListWorld {
protected:
    bool withMarket2 = true;

    void ShapeInstallation(quote_fixture::installation& installation) override
    {
        if (!withMarket2) return;
        quote_fixture::market_spec market = installation.markets[0];
        market.id = 2;
        const auto move = [](uint16_t id) { return static_cast<uint16_t>(0x0200 | (id & 0xFF)); };
        for (auto& s : market.sections) s.id = move(s.id);
        for (auto& s : market.symbols) s.secid = move(s.secid);
        for (auto& s : market.section_config) s.id = move(s.id);
        for (auto& s : market.other_times) s.id = move(s.id);
        installation.markets.push_back(market);
    }

    void SetUp() override
    {
        QuoteListWorld::SetUp();
        RegisterQuoteListViews();
        RegisterQuoteReportViews();
        CViewManager& factory = single<CViewManager>();
        factory.RegisterViewClass(47, RUNTIME_CLASS(ComboStandIn));
        factory.RegisterViewClass(23, RUNTIME_CLASS(BlockIndexStandIn));
        blockIndexPage = SectionPage(CQuoteTabbedView::kBlockIndexSection);
        frame = MakeFrame(CSize(800, 500));
        ASSERT_NE(frame, nullptr);
        qen::winui::testing::AnswerPopupMenus([this](HMENU menu, UINT, POINT) {
            shownMenus.push_back(ReadMenu(menu));
            return menuAnswer ? menuAnswer(shownMenus.back()) : 0u;
        });
    }

    void TearDown() override
    {
        qen::winui::testing::AnswerPopupMenus(nullptr);
        for (uint16_t type : {47, 59, 23}) single<CViewManager>().RegisterViewClass(type, nullptr);
        QuoteListWorld::TearDown();
    }

    // A report of the type from the factory, filling the frame.
    template <class Report>
    Report* MakeReport(uint16_t type)
    {
        auto* report = dynamic_cast<Report*>(MakeView(type, frame, frame));
        if (report) {
            CRect client;
            frame->GetClientRect(&client);
            report->MoveWindow(&client);
            qen::winui::testing::Pump();
        }
        return report;
    }

    // The caption of the highlighted tab; empty when none is.
    static std::string Highlighted(CQuoteTabbedView& view)
    {
        const int index = view.GetStrip().GetSelectedIndex();
        return index < 0 ? std::string() : view.GetTabs()[static_cast<size_t>(index)].caption;
    }

    static int TabIndex(CQuoteTabbedView& view, const char* utf8_caption)
    {
        for (size_t i = 0; i < view.GetTabs().size(); ++i)
            if (view.GetTabs()[i].caption == gbk(utf8_caption)) return static_cast<int>(i);
        return -1;
    }

    // A click on a drop-down tab, as the strip reports it.
    static void DropDown(CQuoteTabbedView& view, int index)
    {
        tagTPPOPUPNOTIFY note{};
        note.hdr = NMHDR{view.GetStrip().m_hWnd, CQuoteTabbedView::kStripId, TPN_POPUP};
        note.nIndex = index;
        view.SendMessage(WM_NOTIFY, CQuoteTabbedView::kStripId, reinterpret_cast<LPARAM>(&note));
    }

    // A click on a plain tab, as the strip reports it.
    static void Click(CQuoteTabbedView& view, int index)
    {
        tagTPNOTIFY note{};
        note.hdr = NMHDR{view.GetStrip().m_hWnd, CQuoteTabbedView::kStripId, TPN_SELCHANGE};
        note.nIndex = index;
        note.nAction = 1;
        view.SendMessage(WM_NOTIFY, CQuoteTabbedView::kStripId, reinterpret_cast<LPARAM>(&note));
    }

    int blockIndexPage = 0;  // the page of the block index section
    page_test::TestFrame* frame = nullptr;
    std::vector<std::vector<ShownEntry>> shownMenus;
    std::function<UINT(const std::vector<ShownEntry>&)> menuAnswer;
};

}  // namespace quote_report_test
