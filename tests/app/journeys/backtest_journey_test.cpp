// The back-test and the training of a trader's day, reached from the frame's "训练评测" menu.
// 指标评测: the settings dialog takes the MACD trading formula from the formula picker and a stock
// typed into the symbol picker; without the stock's history at hand the run asks for it first;
// once the K-line page has brought the history, "重新评测" runs and "导出结果" saves the report,
// whose fills, counts and return are those of our own MACD back-test over the server's bars.
// K线训练: a run on the current stock reveals one bar at a time (the "下一天" button and
// Ctrl+Right), buys and sells at the revealed closes, plays to the end, and the fill list is
// still there after the trader has been to another page and back.
#include "app/backtest/dialogs/study_review_dlg.h"
#include "app/backtest/drill/drill_ctrl_view.h"
#include "app/backtest/drill/drill_init_dlg.h"
#include "app/backtest/drill/drill_ta_view.h"
#include "app/backtest/drill/drill_trade_detail.h"
#include "app/backtest/drill/drill_trade_dlg.h"
#include "app/backtest/drill_tadata.h"
#include "app/backtest/progress_dlg.h"
#include "app/backtest/review_view/study_review_view.h"
#include "app/blocks/dialogs/select_symbol_dlg.h"
#include "app/chartviews/ta_view.h"
#include "app/formulas/dialogs/select_study_dlg.h"
#include "base/common/text_codec.h"
#include "platform/winui/listctrl.h"
#include "platform/winui/menu.h"
#include "platform/winui/treectrl.h"
#include "tests/app/journeys/journey_world.h"
#include "tools/quote-server/market_data_generator.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

using namespace qen::winui::testing;

namespace backtest_journey {
namespace {

using quote_server::bar_values;

// The back-test's capital and fee as its settings dialog offers them (100 万元, 0.15 ‰); the
// account keeps its fee rate as a 32-bit float.
constexpr double kCapital = 1e6;
constexpr float kFeeRate = 0.00015f;

// ---- the MACD trading formula back-tested apart from the program ----

std::vector<double> exponential_average(const std::vector<double>& values, double days)
{
    std::vector<double> out(values.size());
    for (size_t i = 0; i < values.size(); ++i)
        out[i] = i == 0 ? values[0] : (out[i - 1] * (days - 1) + 2 * values[i]) / (days + 1);
    return out;
}

// 1 where DIF crosses above DEA (a buy), -1 where it crosses below (a sell), else 0; DIF is
// EMA(C,12) - EMA(C,26), DEA is EMA(DIF,9).
std::vector<int> macd_signals(const std::vector<double>& closes)
{
    const std::vector<double> fast = exponential_average(closes, 12), slow = exponential_average(closes, 26);
    std::vector<double> dif(closes.size());
    for (size_t i = 0; i < closes.size(); ++i) dif[i] = fast[i] - slow[i];
    const std::vector<double> dea = exponential_average(dif, 9);
    std::vector<int> signals(closes.size(), 0);
    for (size_t i = 1; i < closes.size(); ++i) {
        if (dif[i] > dea[i] && dif[i - 1] <= dea[i - 1]) signals[i] = 1;
        if (dea[i] > dif[i] && dea[i - 1] <= dif[i - 1]) signals[i] = -1;
    }
    return signals;
}

struct Fill {
    bool buy = false;
    uint32_t date = 0;  // yyyymmdd
    double price = 0;
    uint32_t quantity = 0;
    double fee = 0;
};

struct Outcome {
    std::vector<Fill> fills;
    double total_assets = 0;
    double profit_ratio = 0;
};

// A paper account trading every signal at the bar's close (prices are carried as 32-bit floats):
// a buy takes the largest multiple of 100 shares that (1 - fee) of the cash buys and pays the
// fee on top; a sell gives the whole holding back less the fee; a buy while holding and a sell
// with nothing held do nothing. What is held at the end counts at the last close.
Outcome macd_backtest(const std::vector<bar_values>& bars, const std::vector<qen::xdate>& days, double capital,
                      float fee_rate)
{
    std::vector<double> closes;
    for (const bar_values& bar : bars) closes.push_back(static_cast<float>(bar.close));
    const std::vector<int> signals = macd_signals(closes);
    const double fee = fee_rate;
    Outcome out;
    double cash = capital;
    uint32_t held = 0;
    for (size_t i = 0; i < bars.size(); ++i) {
        const double price = closes[i];
        if (signals[i] == 1 && held == 0) {
            const auto shares = static_cast<uint32_t>((1.0 - fee) * cash / price) / 100 * 100;
            if (shares == 0) continue;
            cash -= price * shares * (1 + fee);
            held = shares;
            out.fills.push_back({true, days[i].get_date(), price, shares, fee * price * shares});
        } else if (signals[i] == -1 && held > 0) {
            cash += price * held * (1 - fee);
            out.fills.push_back({false, days[i].get_date(), price, held, fee * price * held});
            held = 0;
        }
    }
    out.total_assets = cash + held * closes.back();
    out.profit_ratio = (out.total_assets - capital) / capital;
    return out;
}

// ---- what the trader reads ----

std::string utf8(const std::wstring& text) { return qen::text::wide_to_utf8(text); }

std::wstring text_of(CWnd* wnd)
{
    CString text;
    wnd->GetWindowText(text);
    return text.GetString();
}

std::wstring menu_text(HMENU menu, int position)
{
    wchar_t buf[64] = {};
    ::GetMenuString(menu, static_cast<UINT>(position), buf, 63, MF_BYPOSITION);
    return buf;
}

// The report as the trader opens it: code page 936 turned into UTF-8, one entry a line.
std::vector<std::string> report_lines(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<std::string> lines;
    std::istringstream text(XStr::GBK2UTF8(bytes));
    for (std::string line; std::getline(text, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> split(const std::string& line, char by)
{
    std::vector<std::string> parts;
    std::istringstream in(line);
    for (std::string part; std::getline(in, part, by);) parts.push_back(part);
    return parts;
}

// The cells of a CSV line that starts with `label`, blanks trimmed; empty when there is none.
std::vector<std::string> csv_row(const std::vector<std::string>& lines, const std::string& label)
{
    for (const std::string& line : lines) {
        if (line.rfind(label + ",", 0) != 0) continue;
        std::vector<std::string> cells = split(line, ',');
        for (std::string& cell : cells) std::erase(cell, ' ');
        return cells;
    }
    return {};
}

// The rows of the fill part: after its header line, up to the first empty line.
std::vector<std::vector<std::string>> fill_rows(const std::vector<std::string>& lines)
{
    std::vector<std::vector<std::string>> rows;
    bool inside = false;
    for (const std::string& line : lines) {
        if (line.rfind("序号,K位置,方向", 0) == 0) {
            inside = true;
            continue;
        }
        if (!inside) continue;
        if (line.empty()) break;
        rows.push_back(split(line, ','));
    }
    return rows;
}

std::string two_decimals(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

class BacktestJourney : public journey::journey_world {
protected:
    // Chooses `item` in the frame's menu `menu`, by a press on the menu bar and a click on the item.
    bool choose_from_menu(const std::wstring& menu, const std::wstring& item)
    {
        const HMENU bar = main->GetFrameMenu();
        int index = -1;
        for (int i = 0; i < ::GetMenuItemCount(bar); ++i)
            if (menu_text(bar, i) == menu) index = i;
        if (index < 0) return false;
        bool chosen = false;
        WhenMenuShows([&] { chosen = ChooseShownMenuItem(item); });
        press_title(main->GetTitleBar()->GetMenuItemRect(index));
        Pump(200);
        return chosen;
    }

    // A button drawn by a view (not a window of its own), clicked where it is drawn.
    static void click_drawn(CWnd* view, const XButton* button)
    {
        ASSERT_NE(button, nullptr);
        const CRect rect(*button->GetRect());
        MouseMove(view, rect.CenterPoint());
        Click(view, rect.CenterPoint());
        Pump(200);
    }

    // The K-line page on `code`, chosen with the keyboard wizard: the page brings its history.
    CTAView* chart(const std::string& code)
    {
        click_navigation(4403);
        CTAView* view = wait_for_view<CTAView>([](CTAView* v) { return v->GetDataSize() > 0; });
        if (!view || !wizard_for(view, std::wstring(code.begin(), code.end()))) return nullptr;
        KeyPress(VK_RETURN, L"\r");
        return wait_for_view<CTAView>([&](CTAView* v) { return v->GetCurrentSymbol().code == code && v->GetDataSize() > 0; });
    }

    // The stock whose MACD trades most often over the server's history.
    symbol_info busiest_stock()
    {
        symbol_info best;
        size_t most = 0;
        for (int i = 0; i < server_setup.data.stock_symbols; ++i) {
            const symbol_info stock{1, std::to_string(100000 + i)};
            const std::vector<bar_values> bars = quote_server::day_walk(server_setup.data, stock);
            const size_t fills = macd_backtest(bars, history_days(bars.size()), kCapital, kFeeRate).fills.size();
            if (fills > most) most = fills, best = stock;
        }
        return best;
    }

    static std::vector<qen::xdate> history_days(size_t count)
    {
        return quote_server::trading_days_before(qen::xdate::get_currdate(), static_cast<int>(count));
    }

    // Answers the settings dialog of the back-test as the trader fills it in: the MACD trading
    // formula from the picker, the stock typed into the symbol picker, no price adjustment (the
    // server's bars as they are), then 确定. With `keep` the dialog already holds what was chosen
    // last time and is only confirmed.
    void answer_settings(const std::string& code, bool keep)
    {
        OnModalLoop([this, code, keep](CWnd* d) {
            if (dynamic_cast<CProgressDlg*>(d)) {
                ++progress_shown;
                return;
            }
            if (auto* picker = dynamic_cast<CSelectStudyDlg*>(d)) return pick_formula(picker);
            if (dynamic_cast<CSelectSymbolDlg*>(d)) {
                d->GetDlgItem(CSelectSymbolDlg::kSymbols)->SetFocus();
                type_keys(std::wstring(1, static_cast<wchar_t>(code[0])));
                return;
            }
            if (dynamic_cast<CKeyWizzardDlg*>(d)) {
                // The wizard types the first key itself: the rest follows it.
                Pump(100);
                type_keys(std::wstring(code.begin() + 1, code.end()));
                Pump(200);
                KeyPress(VK_RETURN, L"\r");
                return;
            }
            if (!dynamic_cast<CStudyReviewDlg*>(d)) return;
            if (!keep) {
                press_button(d, CStudyReviewDlg::kSelectFormula);
                press_button(d, CStudyReviewDlg::kSelectSymbol);
                d->GetDlgItem(CStudyReviewDlg::kAdjust)->SetFocus();
                KeyPress(VK_UP);
                Pump(100);
            }
            formula_line = text_of(d->GetDlgItem(CStudyReviewDlg::kFormulaLine));
            symbol_line = text_of(d->GetDlgItem(CStudyReviewDlg::kSymbolLine));
            adjust_line = text_of(d->GetDlgItem(CStudyReviewDlg::kAdjust));
            money_lines = {text_of(d->GetDlgItem(CStudyReviewDlg::kCapital)), text_of(d->GetDlgItem(CStudyReviewDlg::kFee))};
            shot("backtest-settings.png", d);
            press_button(d, IDOK);
        });
    }

    static void pick_formula(CSelectStudyDlg* picker)
    {
        CTreeCtrl& tree = picker->GetTree();
        for (HTREEITEM group = tree.GetRootItem(); group; group = tree.GetNextSiblingItem(group))
            for (HTREEITEM item = tree.GetChildItem(group); item; item = tree.GetNextSiblingItem(item))
                if (std::wstring(tree.GetItemText(item).GetString()).rfind(L"MACD买卖 ", 0) == 0) {
                    CRect rect;
                    tree.GetItemRect(item, &rect, TRUE);
                    Click(&tree, rect.CenterPoint());
                    Pump(50);
                }
        press_button(picker, IDOK);
    }

    CStudyReviewView* review_page()
    {
        return wait_for_view<CStudyReviewView>([](CStudyReviewView*) { return true; });
    }

    int progress_shown = 0;
    std::wstring formula_line, symbol_line, adjust_line;
    std::vector<std::wstring> money_lines;  // capital (万元) and fee (‰)
};

TEST_F(BacktestJourney, AMacdBackTestReportsTheTradesAndReturnOfOurOwnRecomputation)
{
    ASSERT_TRUE(start());
    const symbol_info stock = busiest_stock();
    const std::vector<bar_values> bars = quote_server::day_walk(server_setup.data, stock);
    const Outcome expected = macd_backtest(bars, history_days(bars.size()), kCapital, kFeeRate);
    ASSERT_GE(expected.fills.size(), 2u) << "a stock of the server's whose MACD buys and sells";

    // Before the stock's history is at hand: the run asks for it and does not start.
    answer_settings(stock.code, false);
    ASSERT_TRUE(choose_from_menu(L"训练评测", L"指标评测"));
    CStudyReviewView* review = review_page();
    ASSERT_NE(review, nullptr);
    OnModalLoop({});
    EXPECT_EQ(formula_line, L"MACD买卖 (12,26,9)");
    EXPECT_EQ(symbol_line, qen::text::gbk_to_wide(stock.code + " " + QuoApi::GetSymbolName(stock)));
    EXPECT_EQ(adjust_line, L"不复权");
    EXPECT_EQ(money_lines, (std::vector<std::wstring>{L"100", L"0.15"})) << "the capital and fee of our own back-test";
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, L"请先下载历史数据");
    EXPECT_EQ(progress_shown, 0);
    EXPECT_TRUE(review->SummaryEntries().empty());
    boxes.clear();

    // The K-line page brings the history; back on 指标评测, "重新评测" opens the settings as they
    // were left and runs.
    ASSERT_NE(chart(stock.code), nullptr);
    // A settings dialog on the page's return would be answered too (and counted as a run).
    answer_settings(stock.code, true);
    ASSERT_TRUE(choose_from_menu(L"训练评测", L"指标评测"));
    ASSERT_EQ(review_page(), review);
    click_drawn(review, &review->GetButton(0));
    ASSERT_TRUE(PumpUntil([&] { return !review->SummaryEntries().empty(); }, 120000)) << "the run ended";
    OnModalLoop({});
    EXPECT_EQ(formula_line, L"MACD买卖 (12,26,9)");
    EXPECT_EQ(adjust_line, L"不复权");
    EXPECT_EQ(progress_shown, 1);
    EXPECT_TRUE(boxes.empty()) << utf8(boxes.front().text);
    shot("backtest-result.png");

    // The summary panel: the day count, and the buys and sells of our own back-test.
    const auto entries = review->SummaryEntries();
    EXPECT_EQ(entries[3].value, CString(std::to_wstring(bars.size()).c_str())) << "测试天数";
    const auto buys = std::count_if(expected.fills.begin(), expected.fills.end(), [](const Fill& f) { return f.buy; });
    const auto sells = static_cast<long>(expected.fills.size()) - buys;
    EXPECT_EQ(entries[12].value, CString(std::to_wstring(buys).c_str())) << "买入次数";
    EXPECT_EQ(entries[13].value, CString(std::to_wstring(sells).c_str())) << "卖出次数";
    EXPECT_EQ(review->GetSheet().GetItemCount(), static_cast<int>(expected.fills.size())) << "one row a fill";

    // "导出结果": the save dialog proposes the report's name; the trader keeps it as CSV.
    std::wstring proposed;
    const std::string folder = tree / "Reports";
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/macd.csv";
    AnswerFileDialogs([&](FileDialogCall& call) {
        proposed = call.file_name;
        call.file_name = qen::text::utf8_to_wide(path);
        return true;
    });
    click_drawn(review, &review->GetButton(1));
    AnswerFileDialogs({});
    EXPECT_EQ(proposed.rfind(qen::text::utf8_to_wide("回测" + stock.code + "-MACD买卖["), 0), 0u) << utf8(proposed);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, L"测试结果已保存在:\n" + qen::text::utf8_to_wide(path));

    const std::vector<std::string> report = report_lines(path);
    EXPECT_EQ(csv_row(report, "评测指标"), (std::vector<std::string>{"评测指标", "MACD买卖"}));
    EXPECT_EQ(csv_row(report, "买入次数"),
              (std::vector<std::string>{"买入次数", std::to_string(buys), "卖出次数", std::to_string(sells)}));
    const std::vector<std::string> profit = csv_row(report, "盈亏金额");
    ASSERT_EQ(profit.size(), 4u);
    EXPECT_NEAR(std::stod(profit[3]), expected.profit_ratio * 100, 0.0051) << "盈亏比例";
    const std::vector<std::vector<std::string>> rows = fill_rows(report);
    ASSERT_EQ(rows.size(), expected.fills.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        const std::vector<std::string>& row = rows[i];
        const Fill& fill = expected.fills[i];
        ASSERT_GE(row.size(), 8u);
        EXPECT_EQ(row[2], fill.buy ? "买入" : "卖出");
        EXPECT_EQ(row[3], std::to_string(fill.date));
        EXPECT_EQ(row[5], two_decimals(fill.price));
        EXPECT_EQ(row[6], std::to_string(fill.quantity));
        EXPECT_NEAR(std::stod(row[7]), fill.fee, 0.0051);
    }
}

// The texts of the training's fill list "交易明细", as its list shows them, and a picture of it.
std::vector<std::vector<std::wstring>> shown_fills(CWnd* dialog)
{
    auto* list = static_cast<CListCtrl*>(dialog->GetDlgItem(CDrillTradeDetail::kList));
    std::vector<std::vector<std::wstring>> rows;
    for (int row = 0; row < list->GetItemCount(); ++row) {
        std::vector<std::wstring> cells;
        for (int column = 0; column < 10; ++column) cells.push_back(list->GetItemText(row, column).GetString());
        rows.push_back(cells);
    }
    return rows;
}

TEST_F(BacktestJourney, ATrainingSessionRevealsBarsTradesThemAndKeepsItsFills)
{
    ASSERT_TRUE(start());
    // The stock is charted first: its history is at hand and it is the current stock.
    const std::string code = "100001";
    ASSERT_NE(chart(code), nullptr);
    const symbol_info stock = current_symbol();
    const std::vector<bar_values> bars = quote_server::day_walk(server_setup.data, stock);
    const std::vector<qen::xdate> days = history_days(bars.size());

    ASSERT_TRUE(choose_from_menu(L"训练评测", L"K线训练"));
    auto* view = wait_for_view<CDrillTAView>([](CDrillTAView*) { return true; });
    ASSERT_NE(view, nullptr);
    CDrillCtrlView* panel = view->GetPanel();

    // "开始训练": the current stock, hidden, from the set-up's start date (before the history held:
    // the run begins with the first bar alone).
    OnModalLoop([this](CWnd* d) {
        if (!dynamic_cast<CDrillInitDlg*>(d)) return;
        press_button(d, CDrillInitDlg::kCurrentSymbol);
        press_button(d, CDrillInitDlg::kFromDate);
        shot("training-setup.png", d);
        press_button(d, IDOK);
    });
    click_drawn(view, panel->GetButton(CDrillCtrlView::kStart));
    OnModalLoop({});
    ASSERT_TRUE(panel->IsStarted());
    EXPECT_EQ(panel->GetSymbol(), stock);
    XDrillTAData* data = view->GetDrillData();
    EXPECT_EQ(data->GetSize(), 1);
    EXPECT_EQ(data->GetTotal(), static_cast<int>(bars.size()));
    EXPECT_EQ(XStr::GBK2UTF8(data->m_csName), "模拟产品") << "the name is hidden";
    EXPECT_EQ(panel->GetButton(CDrillCtrlView::kStart)->GetCaption(), CString(L"重新开始"));

    // Two days with the button, one with Ctrl+Right: each reveals the next bar of the server's.
    auto next_day_by_key = [&] {
        view->SetFocus();
        KeyDown(VK_CONTROL);
        KeyPress(VK_RIGHT);
        KeyUp(VK_CONTROL);
        Pump(100);
    };
    click_drawn(view, panel->GetButton(CDrillCtrlView::kNextDay));
    click_drawn(view, panel->GetButton(CDrillCtrlView::kNextDay));
    next_day_by_key();
    ASSERT_EQ(data->GetSize(), 4);
    EXPECT_EQ(view->GetShownDate(), days[3]);
    EXPECT_NEAR(data->GetCloseBuffer()[3], bars[3].close, 0.005);

    // Half the account into the stock at the revealed close; three days on, all of it out.
    std::wstring largest;
    auto trade = [&](int command, int fraction) {
        OnModalLoop([&](CWnd* d) {
            if (!dynamic_cast<CDrillTradeDlg*>(d)) return;
            largest = text_of(d->GetDlgItem(CDrillTradeDlg::kLargest));
            press_button(d, fraction);
            shot(command == CDrillCtrlView::kBuy ? "training-buy.png" : "training-sell.png", d);
            press_button(d, CDrillTradeDlg::kConfirm);
        });
        click_drawn(view, panel->GetButton(command));
        OnModalLoop({});
    };
    trade(CDrillCtrlView::kBuy, CDrillTradeDlg::kHalf);
    const float fee_rate = 0.3f / 1000;
    const float buy_price = static_cast<float>(bars[3].close);
    const auto buyable = static_cast<uint32_t>((1.0 - fee_rate) * kCapital / buy_price) / 100 * 100;
    EXPECT_EQ(largest, std::to_wstring(buyable));
    const uint32_t bought = static_cast<uint32_t>(0.5 * buyable + 0.5) / 100 * 100;
    for (int day = 0; day < 3; ++day) next_day_by_key();
    trade(CDrillCtrlView::kSell, CDrillTradeDlg::kWhole);
    EXPECT_EQ(largest, std::to_wstring(bought)) << "the whole holding, sellable the days after the buy";
    shot("training-run.png");

    // To the end of the data: the last "下一天" says so.
    for (int day = 0; day < 60 && boxes.empty(); ++day) next_day_by_key();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, L"训练数据已全部显示");
    EXPECT_EQ(data->GetSize(), static_cast<int>(bars.size()));
    boxes.clear();

    // The fill list, as after a visit to another page: the buy and the sell at the closes of
    // their days, the code hidden.
    const float sell_price = static_cast<float>(bars[6].close);
    auto cells = [&](int n, const qen::xdate& day, const wchar_t* side, float price, uint32_t quantity) {
        const double amount = static_cast<double>(price) * quantity;
        return std::vector<std::wstring>{std::to_wstring(n), std::to_wstring(day.get_date()), L"0", L"******", L"模拟产品",
                                         side, qen::text::utf8_to_wide(two_decimals(price)), std::to_wstring(quantity),
                                         qen::text::utf8_to_wide(two_decimals(amount)),
                                         qen::text::utf8_to_wide(two_decimals(amount * fee_rate))};
    };
    const std::vector<std::vector<std::wstring>> expected = {cells(1, days[3], L"买入", buy_price, bought),
                                                             cells(2, days[6], L"卖出", sell_price, bought)};
    for (const bool away : {false, true}) {
        SCOPED_TRACE(away);
        if (away) {
            click_navigation(4401);
            ASSERT_TRUE(choose_from_menu(L"训练评测", L"K线训练"));
            ASSERT_EQ(wait_for_view<CDrillTAView>([](CDrillTAView*) { return true; }), view);
            EXPECT_TRUE(panel->IsStarted());
            EXPECT_EQ(data->GetSize(), static_cast<int>(bars.size())) << "the bars revealed stay";
        }
        std::vector<std::vector<std::wstring>> listed;
        OnModalLoop([&](CWnd* d) {
            if (!dynamic_cast<CDrillTradeDetail*>(d)) return;
            listed = shown_fills(d);
            if (!away) shot("training-fills.png", d);
            press_button(d, IDCANCEL);
        });
        click_drawn(view, panel->GetButton(CDrillCtrlView::kDetail));
        OnModalLoop({});
        EXPECT_EQ(listed, expected);
    }
    EXPECT_TRUE(boxes.empty()) << utf8(boxes.front().text);
}

}  // namespace
}  // namespace backtest_journey
