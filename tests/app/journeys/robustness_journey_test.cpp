// A trader's day when things go wrong and when it ends: the market-data server stops in the
// middle of the day, the info bar shows the program offline, the server comes back on its port,
// the program reconnects by itself and the quote list follows the pushes again. The window's
// close button asks to confirm and saves the pages, drawings and blocks; the next start reads
// them without a complaint.
#include "app/charts/draw_manager.h"
#include "app/lists/quote/nquote_list_view.h"
#include "app/lists/reports/quote_report_views.h"
#include "app/pages/info_control_bar.h"
#include "base/common/xpath.h"
#include "dmc/NetApi.h"
#include "dmc/QuoApi.h"
#include "dmc/dmc_QM.h"
#include "quote/series/q_memory.h"
#include "tests/app/journeys/journey_world.h"

#include <cmath>
#include <cwchar>
#include <filesystem>
#include <map>

using namespace qen::winui::testing;

namespace {

class RobustnessJourney : public journey::journey_world {
protected:
    // The pixels of the info bar's connection field ("连接正常" or "脱机运行").
    std::vector<COLORREF> connection_field() const
    {
        CInfoControlBar* bar = main->GetInfoBar();
        const CRect field = bar->GetConnectionRect();
        std::vector<COLORREF> pixels;
        for (int y = field.top; y < field.bottom; ++y)
            for (int x = field.left; x < field.right; ++x) pixels.push_back(BackingPixel(bar, x, y));
        return pixels;
    }

    CNQuoteListView* quote_list() const
    {
        auto* report = wait_for_view<CQuoteReportView>([](CQuoteReportView* r) { return r->GetCurrentChild() != nullptr; });
        return report ? dynamic_cast<CNQuoteListView*>(report->GetCurrentChild()) : nullptr;
    }

    static std::map<int, std::wstring> prices(CNQuoteListView* list)
    {
        std::map<int, std::wstring> shown;
        for (int row = 0; row < list->GetSheet().GetItemCount(); ++row) {
            VRSheetCell cell;
            if (list->GetCell(CNQuoteListView::kSheetId, row, 0, 103, &cell)) shown[row] = cell.text.GetString();
        }
        return shown;
    }

    // Whether the restarted server was asked again for the snapshot of every registered symbol
    // and the list's rows show what it answered: from then on only a push moves a price.
    bool registrations_renewed(CNQuoteListView* list) const
    {
        dmc_QM& module = dmc_QM::get_mutable_instance();
        if (server->requests_seen(act_memory_request_pkt2::ID) < module.symbol_registrations().keys().size())
            return false;
        int first = 0, last = -1;
        list->GetSheet().GetVisibleItems(first, last);
        const std::vector<symbol_info>& rows = list->GetVisibleSymbols();
        for (size_t i = 0; i < rows.size(); ++i) {
            qen::rs::recordset live;
            if (module.get_memory_state(rows[i]) != DM_STATE_RECEIVED ||
                QuoApi::GetMemoryRecordsetByItemno(live, rows[i], {103}) != 0)
                return false;
            float price = 0;
            live.get_field(0, 0).get(price);
            VRSheetCell cell;
            if (!list->GetCell(CNQuoteListView::kSheetId, first + static_cast<int>(i), 0, 103, &cell) ||
                std::abs(std::wcstod(cell.text.GetString(), nullptr) - price) > 0.005)
                return false;
        }
        return !rows.empty();
    }

    // Pushes until some price of the list moves.
    bool a_push_moves_a_price(CNQuoteListView* list)
    {
        const auto before = prices(list);
        for (int round = 0; round < 20; ++round) {
            server->push_now();
            if (PumpUntil([&] { return prices(list) != before; }, 3000)) return true;
        }
        return false;
    }

    // The point of the title band where the close button is, in window coordinates.
    CRect close_button() const
    {
        CCustomTitle* title = main->GetTitleBar();
        const CRect band = title->GetBandRect();
        for (int x = band.right - 1; x > band.left; --x)
            for (int y = band.top; y < band.bottom; y += 2)
                if (title->HitTest(CPoint(x, y)).kind == CCustomTitle::Hit::CloseButton) return CRect(x - 1, y - 1, x + 1, y + 1);
        return {};
    }
};

TEST_F(RobustnessJourney, TheServerGoesAndComesBackThenTheCloseButtonSavesTheUserFiles)
{
    ASSERT_TRUE(start());
    CNQuoteListView* list = quote_list();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(a_push_moves_a_price(list));
    ASSERT_TRUE(NetApi::IsConnected());
    const std::vector<COLORREF> online = connection_field();

    server->stop();
    ASSERT_TRUE(PumpUntil([&] { return connection_field() != online; }, 60000)) << "the info bar shows the program offline";
    EXPECT_FALSE(NetApi::IsConnected());
    shot("offline.png");

    quote_server::server_options again = server_setup;
    again.port = server->port();
    server = std::make_unique<quote_server::quote_server>(again);
    ASSERT_TRUE(server->start());
    ASSERT_TRUE(PumpUntil([&] { return connection_field() == online; }, 120000)) << "reconnected by itself";
    EXPECT_TRUE(PumpUntil([&] { return registrations_renewed(list); }, 60000))
        << "the new login registered the symbols again and asked for their snapshots";
    EXPECT_TRUE(a_push_moves_a_price(list)) << "the list follows the pushes again";
    shot("reconnected.png");

    // What the close button must write, removed first.
    const std::string page_file = main->GetPageFrame()->GetPageFilePath(*main->GetPageFrame()->GetCurrentPage());
    const std::string drawings = frame_test::single<XDrawManager>().FilePath();
    const std::string blocks = XPath::CombinePath(XPath::GetUserPath(), "SelfSymbol.xml");
    for (const std::string& file : {page_file, drawings, blocks}) std::filesystem::remove(file);

    boxes.clear();
    box_answer = IDOK;
    const HWND window = main->GetSafeHwnd();
    const CRect button = close_button();
    ASSERT_FALSE(button.IsRectEmpty());
    press_title(button);
    EXPECT_TRUE(PumpUntil([window] { return !::IsWindow(window); }, 30000)) << "the window closes";
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, L"您确定退出本系统吗？请选择:");
    for (const std::string& file : {page_file, drawings, blocks}) EXPECT_TRUE(std::filesystem::exists(file)) << file;

    boxes.clear();
    ASSERT_TRUE(restart()) << "the saved files are read without a complaint";
}

}  // namespace
