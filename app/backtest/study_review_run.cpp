/*
 * Replays one symbol's history bar by bar on a worker thread and lets a formula's signals trade a
 * simulated account. RunReview, on the UI thread, joins the previous worker, prepares formula,
 * bars and book, starts the new worker and stays in the progress dialog's modal loop. Per bar the
 * worker settles the book on a date change, feeds the quote, trades inside the date range, and
 * records equity and marks; FinishReview then builds the results and closes the dialog. Series,
 * counters and results have no lock, so the UI thread may touch them only before the worker starts
 * or after JoinWorker.
 */
#include "app/backtest/study_review_run.h"

#include "app/backtest/review_statistics.h"
#include "app/backtest/sim_trade_api.h"
#include "app/config/config.h"
#include "app/formulas/store/formula_store.h"
#include "app/shell/program_log.h"
#include "base/common/text_codec.h"
#include "base/common/xpath.h"
#include "base/clock.h"
#include "data/no_value.h"
#include "data/ta_period.h"
#include "data/xstudy_review_tadata.h"
#include "formula/calc/calculator.h"
#include "formula/calc/context.h"
#include "formula/calc/study_data.h"
#include "platform/winui/system.h"
#include "platform/winui/winuser.h"

#include <boost/make_shared.hpp>
#include <boost/serialization/singleton.hpp>

#include <chrono>
#include <cmath>

namespace {
// How long the worker waits for the progress dialog to show before it gives the run up.
constexpr auto kDialogWait = std::chrono::seconds(60);
// While the UI thread waits for the worker it delivers the worker's sends this often.
constexpr auto kPoll = std::chrono::milliseconds(5);
// The progress is shown at the first bar, the last, and in between at most this often: a send
// into the dialog's modal loop costs about as much as a bar's calculation.
constexpr auto kProgressInterval = std::chrono::milliseconds(40);

TAF_Manager& formulas() { return boost::serialization::singleton<TAF_Manager>::get_mutable_instance(); }
CInterfaceConfig& interface_config() { return boost::serialization::singleton<CConfig>::get_mutable_instance().GetInterfaceConfig(); }

// A signal as an integer: truncated toward zero; absent values read as no signal.
int32_t signal_of(double v)
{
    // The 1e9 limit keeps the cast inside int32_t (about 2.1e9), since converting a larger double
    // is undefined. So 1.9 gives 1, -0.5 gives 0 and 5e9 gives 0.
    if (is_no_value(v) || std::fabs(v) > 1e9) return 0;
    return static_cast<int32_t>(v);
}

// An absent level becomes 0, which CheckStops takes as "no level set".
double level_of(double v) { return is_no_value(v) ? 0 : v; }

// An empty calculation asks for position -1, and a series may be shorter than the bar count: both
// read as 0, so they mean no signal and no level.
double value_at(const qen::block<double>& side, int pos)
{
    return pos >= 0 && static_cast<size_t>(pos) < side.size() ? side[static_cast<size_t>(pos)] : 0;
}

void show_message(CWnd* owner, const wchar_t* text)
{
    ::MessageBox(owner ? owner->GetSafeHwnd() : nullptr, text, nullptr, MB_OK);
}

// A missing file or key gives the default 0 and leaves minute replay off. The constructor reads
// this once, so a change in the file takes effect with the next XStudyReviewRun.
bool read_minute_replay()
{
    const std::wstring path = qen::text::gbk_to_wide(XPath::GetSysPath(0)) + L"/SimulateMin.ini";
    return ::GetPrivateProfileInt(L"Simulate", L"Min", 0, path.c_str()) != 0;
}

TAF_StudyPtr chart_study(const wchar_t* name, const wchar_t* source)
{
    auto study = std::make_shared<TAF_StudyInfo>();
    study->name = qen::text::wide_to_gbk(name);
    study->description = study->name;
    study->source = qen::text::wide_to_gbk(source);
    study->initWord = 1;
    study->axisType = 3;
    study->flags = 8;
    study->axisLines = {0.0};
    return study;
}
}  // namespace

XStudyReviewRun::XStudyReviewRun()
    : m_minuteReplay(read_minute_replay()),
      m_data(boost::make_shared<XStudyReviewTAData>()),
      m_trade(std::make_unique<XSimTrade>())
{
    LoadSetting();
}

// Destroying a std::thread that is still joinable terminates the program, so the worker is joined
// before the members go.
XStudyReviewRun::~XStudyReviewRun() { JoinWorker(); }

void XStudyReviewRun::LoadSetting() { ReadStudyReviewSetting(interface_config().StudyReview, m_setting); }

bool XStudyReviewRun::SaveSetting() const
{
    // The record in memory is changed before the file is written, so it holds the new values even
    // when Save returns false.
    CInterfaceConfig& config = interface_config();
    WriteStudyReviewSetting(m_setting, config.StudyReview);
    return config.Save();
}

void XStudyReviewRun::RegisterStudies()
{
    // The studies read the inner series that FinishReview fills: 0 is the equity curve, 1 the
    // marks. If this first add returns false, the second is not tried.
    if (!formulas().AddExtraStudy(chart_study(L"收益曲线", L"收益率:__INNER(0);"))) return;
    formulas().AddExtraStudy(chart_study(
        L"标记回测买卖点",
        L"FLAG:=__INNER(1); B:=FLAG/10; S:=MOD(FLAG, 10); DRAWICON(B, L, 1); DRAWICON(S, H, 2); REGRESSTEST(B, S, 0, 0);"));
}

bool XStudyReviewRun::RunReview(CWnd* parent)
{
    // A worker still finishing a stopped run owns the book and the data until it ends.
    JoinWorker();
    // Set before the loading steps, because LoadData and OpenAccount show their messages over this
    // window.
    m_owner = parent;
    // A start that fails leaves the previous run whole (data, book, results): the view still
    // shows it. Its data and book are replaced only once the new ones are ready.
    if (!LoadStudy()) return false;
    boost::shared_ptr<XStudyReviewTAData> data = LoadData();
    if (!data) return false;
    const bool futures = ta_period::is_futures_market(m_setting.symbol.market);
    int32_t account = 0;
    std::unique_ptr<XSimTrade> trade = OpenAccount(futures, account);
    if (!trade) return false;
    m_data = std::move(data);
    m_trade = std::move(trade);
    m_account = account;
    m_futures = futures;
    // 0 means that no signal has been acted on yet, so a first 1 or -1 counts as a change.
    m_lastLong = m_lastShort = 0;
    m_buyCount = m_sellCount = 0;
    m_equity.clear();
    m_marks.clear();
    m_stopLoss = m_stopProfit = 0;
    m_failedOrders = 0;
    if (!m_progress) m_progress = std::make_unique<CProgressDlg>(parent);
    // Cleared here and not in FinishReview, because AddEquityPoint fills both tables during the
    // replay.
    m_result.months.clear();
    m_result.years.clear();
    m_progress->m_total = m_data->AllDataCount();
    m_steps = 0;
    // Must be cleared before the thread starts: cleared later, it could overwrite the notice of a
    // worker that had already ended, and JoinWorker would loop for good.
    m_workerDone = false;
    // Read before the thread exists, so the worker compares with the count from before DoModal
    // even if the dialog opens before the worker first runs.
    const int32_t openings = m_progress->Openings();
    try {
        m_worker = std::thread([this, openings] { ReviewThread(openings); });
    } catch (const std::system_error&) {
        // With no worker to set the flag, JoinWorker would otherwise wait forever, in the next run
        // and in the destructor too.
        m_workerDone = true;
        velmor::WriteProgramLog("single back-test: the worker thread could not start");
        return false;
    }
    // The modal loop can end while the worker is still inside a bar, so the results are not read
    // until JoinWorker returns.
    m_progress->DoModal();
    JoinWorker();
    if (m_failedOrders > 0) show_message(parent, L"委托失败");
    if (m_finished) m_finished();
    return true;
}

void XStudyReviewRun::JoinWorker()
{
    // The worker may be inside a send to this thread: keep delivering it until the worker is done.
    // Mostly it is done a moment after its closing message: the wait ends at its notice.
    while (!m_workerDone) {
        // The peek is there for its side effect: it delivers sends pending from other threads,
        // while PM_NOREMOVE leaves posted messages in the queue. Without it a worker blocked in
        // SendMessage would never get to its end.
        MSG msg;
        ::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
        std::unique_lock hold(m_workerLock);
        m_workerEnded.wait_for(hold, kPoll, [this] { return m_workerDone.load(); });
    }
    if (m_worker.joinable()) m_worker.join();
}

// The lookups go into locals, so a formula that is missing, not compiled or without chart
// parameters leaves the members as they were. The parameters come from the formula store, not from
// m_setting.params.
bool XStudyReviewRun::LoadStudy()
{
    const std::string& name = m_setting.formulaName;
    TAF_StudyPtr study;
    boost::shared_ptr<TAF_CompileResult> compiled;
    std::vector<double> params;
    if (!formulas().FindStudy(name, study) || !formulas().GetCompileResult(name, compiled) || !compiled ||
        !formulas().GetStudyParams(name, kUsageKLine, params))
        return false;
    m_study = std::move(study);
    m_compiled = std::move(compiled);
    m_params = std::move(params);
    return true;
}

boost::shared_ptr<XStudyReviewTAData> XStudyReviewRun::LoadData() const
{
    auto data = boost::make_shared<XStudyReviewTAData>();
    XStudyReviewTAData& d = *data;
    // Symbol, period and adjustment are set first: the read calls below get only the bar count and
    // dates as arguments, not what to read.
    d.m_symbol = m_setting.symbol;
    d.m_nType = m_setting.period;
    d.m_divMode.mode = m_setting.adjustMode;
    d.ReadSymbolInfo();
    d.Clear();
    d.ReadAllHistoryData(m_setting.barCount, m_setting.startDate, m_setting.endDate, m_minuteReplay, 0);
    if (d.AllDataCount() == 0) {
        show_message(m_owner, L"请先下载历史数据");
        return nullptr;
    }
    // Room for every bar at once: revealing then never moves the columns.
    d.Resize(d.AllDataCount());
    // The replay starts with no bar visible; the worker's first AddVisibleData(1) reveals the
    // first.
    d.InitVisibleData(0);
    return data;
}

// A nonzero return from the book's calls means failure and drops the new book. accountId is
// already written when Transfer fails, but RunReview takes it over only together with a book.
std::unique_ptr<XSimTrade> XStudyReviewRun::OpenAccount(bool futures, int32_t& accountId) const
{
    std::unique_ptr<XSimTrade> trade = m_makeBook ? m_makeBook() : std::make_unique<XSimTrade>();
    if (!trade || trade->Init(futures ? 1 : 0) != 0) {
        show_message(m_owner, L"初始化交易失败");
        return nullptr;
    }
    SimAccount account;
    account.feeRate = static_cast<float>(m_setting.feeRate);
    if (trade->OpenAccount(account) != 0) {
        show_message(m_owner, L"开户失败");
        return nullptr;
    }
    accountId = account.id;
    if (trade->Transfer(accountId, 1, m_setting.initialCapital) != 0) {
        show_message(m_owner, L"存保证金失败");
        return nullptr;
    }
    return trade;
}

// The dialog's window doubles as the stop flag: once it is gone, the replay ends before the next
// bar.
bool XStudyReviewRun::ReplayGoesOn() const { return m_progress->LiveWindow() != nullptr; }

void XStudyReviewRun::SendProgress(int kind, LPARAM value)
{
    const HWND window = m_progress->LiveWindow();
    // SendMessage returns only after the UI thread has handled the message, so that thread must
    // never block on the worker without delivering sends. With no window the message is dropped.
    if (window) ::SendMessage(window, CProgressDlg::UpdateMessage(), static_cast<WPARAM>(kind), value);
}

void XStudyReviewRun::ReviewThread(int32_t openingsBefore)
{
    // The progress dialog opens meanwhile; a replay that began before it would find no window
    // and end at once, and its closing message would be lost, leaving the dialog open for good.
    m_progress->WaitForOpening(openingsBefore, kDialogWait);
    XStudyReviewTAData& d = *m_data;
    auto lastShown = qen::clock::mono_now();
    while (!d.PlayOver() && ReplayGoesOn()) {
        d.AddVisibleData(1);
        // Counts replay steps, not bars: with minute replay several steps can belong to one
        // visible bar.
        ++m_steps;
        const auto now = qen::clock::mono_now();
        if (m_steps == 1 || d.PlayOver() || now - lastShown >= kProgressInterval) {
            SendProgress(CProgressDlg::kSetPosition, m_steps);
            lastShown = now;
        }
        qen::xdatetime when;
        d.GetCurrentDate(when);
        qen::xdate bookDate;
        m_trade->GetDate(bookDate);
        // Settling comes before the new date is set and before FeedBar, so the old day is closed
        // while the book still has the quote from the previous step.
        if (bookDate < when.get_date()) {
            m_trade->Settle();
            m_trade->SetDate(when.get_date());
        }
        FeedBar();
        // Kept from before trading: a counter that has grown afterwards tells AddMark that an
        // order went through in this step.
        const int32_t buys = m_buyCount, sells = m_sellCount;
        const qen::xdate& day = when.get_date();
        // Both ends are inclusive and an empty date leaves its end open. Bars outside the range
        // still feed the book and get an equity point, but trade nothing.
        const bool inRange = (m_setting.startDate.isempty() || !(day < m_setting.startDate)) &&
                             (m_setting.endDate.isempty() || !(m_setting.endDate < day));
        if (inRange) {
            if (m_futures)
                StepFutures();
            else
                StepStock();
        }
        AddEquityPoint(when);
        AddMark(m_buyCount > buys, m_sellCount > sells);
    }
    // Must come before m_workerDone is set. FinishReview sends the closing message, and a UI
    // thread that saw the flag too early would go into join() and stop delivering sends, so both
    // threads would wait for each other.
    FinishReview();
    {
        // Setting the flag under the lock keeps the notice from falling between the waiter's test
        // of the flag and its sleep.
        std::lock_guard hold(m_workerLock);
        m_workerDone = true;
    }
    m_workerEnded.notify_all();
}

void XStudyReviewRun::FeedBar()
{
    const int n = m_data->GetSize();
    if (n <= 0) return;
    // The newest visible bar is the current market. With minute replay the same bar can be fed
    // again with changed prices.
    const unsigned last = static_cast<unsigned>(n - 1);
    SimQuote quote;
    quote.market = m_data->m_symbol.market;
    quote.code = m_data->m_symbol.code;
    quote.name = m_data->m_csName;
    quote.time = m_data->GetHisDatetime(last);
    quote.open = m_data->GetHisData(last, 104);
    quote.high = m_data->GetHisData(last, 107);
    quote.low = m_data->GetHisData(last, 108);
    quote.close = m_data->GetHisData(last, 105);
    m_trade->UpdateQuote(quote);
}

// Calculates the formula anew at each step over the bars revealed so far, then reads the values at
// the newest one. On failure `out` keeps its zeros.
bool XStudyReviewRun::CalcSignals(Signals& out)
{
    TAF_Context context;
    context.m_nLocalOnly = 1;
    context.m_strName = m_study->name;
    context.m_pSymbolData = m_data;
    context.m_bSimulated = m_minuteReplay;
    TAF_Calculator calculator;
    TAF_StudyData study;
    const bool ok = calculator.CalcStudyFormula(&context, m_params, m_compiled.get(), &study);
    // Done before the result is tested, so a failed calculation clears the context as well.
    context.ClearOtherData();
    if (!ok) return false;
    // The newest visible bar: with minute replay the bar count, not the steps, names it.
    const int last = study.m_nBarCount - 1;
    out.longSide = signal_of(value_at(study.m_bufBuySell, last));
    out.shortSide = signal_of(value_at(study.m_bufKBuySell, last));
    out.levelC = level_of(value_at(study.m_bufRegressA, last));
    out.levelD = level_of(value_at(study.m_bufRegressB, last));
    return true;
}

void XStudyReviewRun::StepStock()
{
    Signals s;
    // The result is not tested: after a failed calculation the signals are 0, so nothing new is
    // traded but the stops are still checked.
    CalcSignals(s);
    // A buy signal on this bar skips the stops. After a stop sale the last signal becomes -1, so a
    // -1 on the same bar does not sell again.
    if (s.longSide != 1 && CheckStops()) {
        m_lastLong = -1;
        m_stopLoss = m_stopProfit = 0;
    }
    // Only a change of signal trades: 1, 1, 0, -1, -1 gives one buy and one sale, as 0 leaves
    // m_lastLong alone.
    if (s.longSide == 0 || s.longSide == m_lastLong) return;
    const bool buy = s.longSide == 1;
    // A failed order leaves m_lastLong unchanged, so the same signal is tried again on the next
    // bar.
    if (!SubmitOrder(buy ? kOrderBuy : kOrderSell, 0, 0)) return;
    m_lastLong = s.longSide;
    m_stopLoss = buy ? s.levelC : 0;
    m_stopProfit = buy ? s.levelD : 0;
}

void XStudyReviewRun::StepFutures()
{
    Signals s;
    if (!CalcSignals(s)) return;
    const bool longSide = (m_setting.futuresMode & 1) != 0;
    const bool shortSide = (m_setting.futuresMode & 2) != 0;
    // Closing goes before opening, so when a bar reverses the position the quantity for the new
    // side is asked after the old one was closed. A side not enabled in futuresMode (1 long, 2
    // short, 3 both) trades neither way.
    if (longSide && s.longSide == -1 && m_lastLong != -1 && SubmitOrder(kOrderCloseLong, 0, 0)) m_lastLong = -1;
    if (shortSide && s.shortSide == -1 && m_lastShort != -1 && SubmitOrder(kOrderCloseShort, 0, 0)) m_lastShort = -1;
    if (longSide && s.longSide == 1 && m_lastLong != 1 && SubmitOrder(kOrderOpenLong, 0, 0)) m_lastLong = 1;
    if (shortSide && s.shortSide == 1 && m_lastShort != 1 && SubmitOrder(kOrderOpenShort, 0, 0)) m_lastShort = 1;
}

bool XStudyReviewRun::CheckStops()
{
    SimQuote q;
    if (m_trade->GetQuote(m_setting.symbol.market, m_setting.symbol.code, q) != 0 || q.close == 0 || q.high == 0 ||
        q.low == 0)
        return false;
    // The loss is tested first, so a bar that reaches both levels sells at the loss. With a level
    // of 10, an open of 10.2, a high of 10.5 and a low of 9.8 sell at 10; an open of 9.7 sells at
    // 9.7. A low of exactly 10 does not trigger.
    if (m_stopLoss != 0 && q.low < m_stopLoss) {
        // A bar that opens below the level gaps through it: the sale gets the open.
        const double price = q.open < m_stopLoss ? q.open : std::min<double>(q.high, m_stopLoss);
        return SubmitOrder(kOrderSell, 1, price);
    }
    if (m_stopProfit != 0 && q.high > m_stopProfit) {
        // The mirror case: with a level of 12, an open of 11.5 and a high of 12.3 sell at 12,
        // while an open of 12.4 sells at 12.4.
        const double price = q.open > m_stopProfit ? q.open : std::max<double>(q.low, m_stopProfit);
        return SubmitOrder(kOrderSell, 2, price);
    }
    return false;
}

bool XStudyReviewRun::SubmitOrder(uint8_t type, uint8_t reason, double price)
{
    const symbol_info& symbol = m_setting.symbol;
    // A price of 0 asks for the current bar's close; without a usable quote no order is made.
    if (price == 0) {
        SimQuote q;
        if (m_trade->GetQuote(symbol.market, symbol.code, q) == 0) price = static_cast<float>(q.close);
        if (price == 0) return false;
    }
    const float orderPrice = static_cast<float>(price);
    uint32_t qty = 0;
    // Orders are all or nothing: an opening takes the largest quantity the account can carry, a
    // closing the whole closable position.
    if (IsOpeningType(type)) {
        if (m_trade->GetMaxQty(m_account, symbol.market, symbol.code, orderPrice, qty) != 0) qty = 0;
    } else if (IsClosingType(type)) {
        qty = GetSellableQty(type);
    } else {
        return false;
    }
    // Nothing to trade is not a refusal: it is not counted in m_failedOrders and brings no
    // message.
    if (qty == 0) return false;
    int32_t orderId = 0;
    if (m_trade->PlaceOrder(m_account, symbol.market, symbol.code, type, reason, orderPrice, qty, orderId) != 0) {
        // Told on the UI thread once the replay is over: a box from this thread would stand
        // outside the modal loop that the user is in.
        ++m_failedOrders;
        return false;
    }
    if (IsOpeningType(type)) ++m_buyCount;
    else ++m_sellCount;
    return true;
}

uint32_t XStudyReviewRun::GetSellableQty(uint8_t type) const
{
    const uint8_t direction = SimTradeApi::DirectionOf(type);
    std::vector<SimPosition> positions;
    m_trade->GetPositions(m_account, m_setting.symbol.market, m_setting.symbol.code, positions, false);
    // Stock is limited to the sellable part of the position, futures use the whole current
    // quantity. Without a position in this direction the result is 0 and SubmitOrder drops the
    // order.
    for (const SimPosition& p : positions)
        if (p.direction == direction) return direction == kDirStock ? p.sellable : p.Current();
    return 0;
}

void XStudyReviewRun::AddEquityPoint(const qen::xdatetime& when)
{
    SimFund fund;
    m_trade->GetFund(m_account, fund, true);
    const double point = fund.profitRatio * 100;
    // A newly visible bar gets a new point; a further step inside the same bar overwrites it,
    // which keeps one point per bar. A profit ratio of 0.05 is stored as 5.
    if (m_equity.size() < static_cast<size_t>(m_data->GetSize()))
        m_equity.push_back(point);
    else
        m_equity.back() = point;
    // Overwritten at each step, so the value that stays is that of the last step in the year or
    // month.
    FindPeriod(when.get_date(), 'Y').closingAssets = fund.totalAssets;
    FindPeriod(when.get_date(), 'M').closingAssets = fund.totalAssets;
}

void XStudyReviewRun::AddMark(bool bought, bool sold)
{
    // The two parts add up: 10 for a buy, 1 for a sale, 11 for both in one step.
    const int32_t mark = (bought ? kMarkBought : 0) + (sold ? kMarkSold : 0);
    if (m_marks.size() < static_cast<size_t>(m_data->GetSize()))
        m_marks.push_back(mark);
    else
        m_marks.back() = mark;
}

void XStudyReviewRun::LoadFills()
{
    m_result.fills.clear();
    // No Settle follows the last bar, so the fills of the day still open are asked for separately
    // from the history.
    m_trade->GetHistoryFills(m_account, qen::xdate(), qen::xdate(), m_result.fills);
    m_trade->GetFills(m_account, 0, m_result.fills);
}

ReviewPeriod& XStudyReviewRun::FindPeriod(const qen::xdate& date, char kind)
{
    return FindReviewPeriod(kind == 'Y' ? m_result.years : m_result.months, date, kind);
}

void XStudyReviewRun::CalcPeriodStats(char kind) { CalcReviewPeriodStats(m_result, kind, m_setting.initialCapital); }

void XStudyReviewRun::CalcStatistics()
{
    // Without a visible bar or a valued fund the statistics stay 0.
    if (m_data->GetSize() > 0 && m_trade->GetFund(m_account, m_result.fund, true) == 0)
        CalcReviewStatistics(m_result, m_setting.initialCapital);
}

void XStudyReviewRun::FinishReview()
{
    // Every result is complete before the dialog closes: RunReview returns to whole results.
    ReviewResult fresh;
    fresh.name = m_setting.formulaName;
    fresh.data = m_data;
    // The period tables were built during the replay and are carried over; the other figures start
    // afresh, so none of the previous run's remain.
    fresh.months = std::move(m_result.months);
    fresh.years = std::move(m_result.years);
    m_result = std::move(fresh);
    LoadFills();
    CalcStatistics();
    // Copied before the dialog closes, so the chart studies find both series when the view draws
    // the finished run.
    m_data->m_vAuxDouble.assign(m_equity.begin(), m_equity.end());
    m_data->m_vAuxInt.assign(m_marks.begin(), m_marks.end());
    SendProgress(CProgressDlg::kClose, 0);
}
