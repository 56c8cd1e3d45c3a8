// The single back-test in the running program: after a login against the loopback server, with
// the day history of one stock held locally, the page "指标评测" (command 4457) shows the back-test
// view, which asks for its settings at once; cancelled, the view stays empty; "重新评测" asks again
// and runs the shipped trading formula "MACD买卖" over the stock.
#include "app/backtest/dialogs/study_review_dlg.h"
#include "app/backtest/review_view/study_review_ta_view.h"
#include "app/backtest/review_view/study_review_view.h"
#include "app/charts/ta_study.h"
#include "base/common/text_codec.h"
#include "tests/data/kline_fixture.h"
#include "tests/app/shell/frame/online_frame_world.h"

#include <cmath>
#include <filesystem>

using namespace frame_test;
using namespace qen::winui::testing;

namespace {

using ReviewPageInProgram = online_frame_world;

// Returns the first back-test view among the views of the current page frame, or null when the
// page has none.
CStudyReviewView* review_view(CMainFrame* frame)
{
    std::list<CWnd*> views;
    frame->GetPageFrame()->GetViews(views);
    for (CWnd* v : views)
        if (auto* review = dynamic_cast<CStudyReviewView*>(v)) return review;
    return nullptr;
}

TEST_F(ReviewPageInProgram, ThePageAsksForSettingsAndRunsTheShippedTradingFormula)
{
    CMainFrame* frame = start_online();
    ASSERT_NE(frame, nullptr);
    std::vector<symbol_info> all;
    PumpUntil([&] {
        all.clear();
        QuoApi::GetMarketSymbolInfoVector(all, 0x01, 15);
        return !all.empty();
    }, 60000);
    symbol_info stock;
    // Takes the first symbol that is not an index; if there is none, the code stays empty and the
    // assertion below stops the test.
    for (const symbol_info& s : all)
        if (!QuoApi::SymbolIsIndex(s)) {
            stock = s;
            break;
        }
    ASSERT_FALSE(stock.code.empty());

    // Waves of about six weeks: the MACD crosses several times in 160 days.
    std::vector<std::vector<double>> rows;
    const std::vector<uint32_t> days = kline_test::weekdays_before(qen::xdate::get_currdate().get_date(), 160);
    for (size_t i = 0; i < days.size(); ++i) {
        // One wave takes 2π·5, about 31 bars, so 160 bars hold about five. Closes are rounded to
        // whole cents: bar 1 gives 12 + 2·sin(0.2) = 12.397, stored as 12.40.
        const double close = std::round((12 + 2 * std::sin(static_cast<double>(i) / 5)) * 100) / 100;
        rows.push_back({static_cast<double>(days[i]), close, close + 0.1, close - 0.1, close, 5e5, 5e5 * close});
    }
    ASSERT_LT(QuoApi::ImportHistory(stock, kline_test::records({102, 104, 107, 108, 105, 211, 214}, rows), 101), 100);

    std::vector<std::wstring> boxes;
    // Message boxes are answered at once so that none can block the test, and their texts are kept
    // because the run is expected to raise none.
    AnswerMessageBoxes([&](const MessageBoxCall& call) {
        boxes.push_back(call.text);
        return IDOK;
    });
    int asked = 0;
    // Captured by reference: the same handler cancels the first settings dialog and, once this is
    // set, accepts the second.
    bool accept = false;
    OnModalLoop([&](CWnd* shown) {
        // Other modal windows are neither counted nor answered.
        if (!dynamic_cast<CStudyReviewDlg*>(shown)) return;
        ++asked;
        if (accept) SaveScreenshot(shown, std::filesystem::temp_directory_path() / "review_settings.png");
        shown->SendMessage(WM_COMMAND, accept ? IDOK : IDCANCEL, 0);
    });
    frame->SendMessage(WM_COMMAND, 4457, 0);
    Pump(200);
    CStudyReviewView* view = review_view(frame);
    ASSERT_NE(view, nullptr) << "the page's back-test view";
    EXPECT_EQ(view->GetViewType(), 41);
    EXPECT_EQ(asked, 1) << "the first activation asks for the settings";
    EXPECT_TRUE(view->SummaryEntries().empty());

    // A reference into the view's own run, so these assignments change it in place. The handler
    // edits no field of the dialog, and the summary checks below show whether the values came
    // through.
    StudyReviewSetting& set = view->GetRun().Setting();
    set.symbol = stock;
    set.formulaName = qen::text::wide_to_gbk(L"MACD买卖");
    set.adjustMode = 0;
    set.barCount = 160;
    set.startDate = qen::xdate();
    set.endDate = qen::xdate();
    // Must be set before the click, since the button opens the dialog that the handler then
    // answers.
    accept = true;
    // The button is drawn by the view and has no window to send a command to, so it is clicked at
    // the centre of its rectangle in the view.
    const CRect button(*view->GetButton(0).GetRect());
    Click(view, button.CenterPoint());
    // A filled summary is the sign that the run is over; it was checked to be empty after the
    // cancelled dialog.
    ASSERT_TRUE(PumpUntil([&] { return !view->SummaryEntries().empty(); }, 120000)) << "重新评测 ran the back-test";
    // The handler refers to locals of this test and is removed once no further dialog is expected.
    OnModalLoop({});
    // One request from opening the page and one from the button.
    EXPECT_EQ(asked, 2);
    // The streamed message is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(boxes.empty()) << qen::text::wide_to_utf8(boxes.front());

    const auto entries = view->SummaryEntries();
    EXPECT_EQ(entries[0].value, CString(L"MACD买卖"));
    // The bar count set above, which is also the number of days imported.
    EXPECT_EQ(entries[3].value, CString(L"160"));
    const size_t fills = view->GetRun().GetFills().size();
    EXPECT_GE(fills, 4u) << "the waves trade";
    // The sheet lists one row per fill.
    EXPECT_EQ(view->GetSheet().GetItemCount(), static_cast<int>(fills));
    EXPECT_EQ(view->GetPane()->GetPane(1)->GetFormulaName(0), qen::text::wide_to_gbk(L"收益曲线"));
    // Painting is forced before the picture is taken, so that it shows the finished run.
    view->UpdateWindow();
    Pump(200);
    EXPECT_TRUE(SaveScreenshot(frame, std::filesystem::temp_directory_path() / "review_page.png"));
}

}  // namespace
