/*
 * Replays price bars through compiled formulas on a worker thread and turns their signals into
 * simulated orders. Start loads the bars and formulas on the calling thread, then ThreadProc runs
 * the symbols in turn; for each bar the trading book is moved to the bar's date and given its
 * quote before the formulas are stepped. While m_running is set, the data, items and results
 * belong to the worker and have no lock; only the error text has one, and m_stop is the request to
 * end. Notices are synchronous sends, so a window thread that waits for the worker must keep
 * handling them, which is what WaitForWorker does.
 */
#include "app/backtest/review_task.h"

#include "app/backtest/review_texts.h"
#include "app/backtest/sim_trade_api.h"
#include "app/formulas/store/formula_store.h"
#include "app/shell/program_log.h"
#include "base/clock.h"
#include "base/strutil.h"
#include "data/no_value.h"
#include "data/ta_period.h"
#include "data/xstudy_review_tadata.h"
#include "dmc/QuoApi.h"
#include "formula/calc/calculator.h"
#include "formula/calc/context.h"
#include "formula/calc/study_data.h"

#include <boost/make_shared.hpp>

#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>

using review_text::gbk;

namespace {
constexpr int64_t kStopWaitMs = 10000;
constexpr auto kStopPoll = std::chrono::milliseconds(10);
// A window shows at most one progress per frame: the bars revealed within a frame are told in
// one notice (the latest count), and each symbol's last bar and a stop are always told, so every
// paint shows what a notice per bar would have left on screen.
constexpr auto kProgressFrame = std::chrono::milliseconds(16);

TAF_Manager& formulas() { return boost::serialization::singleton<TAF_Manager>::get_mutable_instance(); }

// A signal as an integer: truncated toward zero; NaN and absent values read as no signal.
int32_t signal_of(double v)
{
    // The limit of 1e9 keeps the cast within int32_t, where a larger double would be undefined
    // behaviour. 0.9 reads as 0 and -1.7 as -1.
    if (is_no_value(v) || std::fabs(v) > 1e9) return 0;
    return static_cast<int32_t>(v);
}

// A price level; NaN and absent values read as none.
double level_of(double v) { return is_no_value(v) ? 0 : v; }

double value_at(const qen::block<double>& side, int pos)
{
    // A position of -1 (no bars) or a column shorter than the bars reads as 0, which means no
    // signal or no level to the callers.
    return pos >= 0 && static_cast<size_t>(pos) < side.size() ? side[static_cast<size_t>(pos)] : 0;
}
}  // namespace

XMultiStudyReviewTask::XMultiStudyReviewTask()
    : m_calculator(std::make_unique<TAF_Calculator>()),
      m_context(std::make_unique<TAF_Context>()),
      m_studyData(std::make_unique<TAF_StudyData>())
{
}

XMultiStudyReviewTask::~XMultiStudyReviewTask()
{
    m_stop = true;
    // Waits without a deadline but keeps handling notices. A bare join on the window's thread
    // would hang: the worker would sit in SendMessage until that same thread answered.
    WaitForWorker(0);
    if (m_worker.joinable()) m_worker.join();
}

UINT XMultiStudyReviewTask::NotifyMessage()
{
    // Windows returns the same id for the same text, so a receiver must register exactly this
    // string, spelling included.
    static const UINT id = RegisterWindowMessage(L"MSG_REVIEW_THREAD_NOTIRY");
    return id;
}

void XMultiStudyReviewTask::SetError(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list again;
    // The measuring pass uses up `args`, so the writing pass needs its own copy. Fixed messages
    // are passed through "%s" by the callers, so that a percent sign in them is never read as a
    // format.
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, format, args);
    std::string text(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    if (n > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    va_end(args);
    std::lock_guard lock(m_errorLock);
    m_errorCode = -1;
    m_errorText = std::move(text);
}

void XMultiStudyReviewTask::GetLastError(CString& out) const
{
    std::lock_guard lock(m_errorLock);
    // The text is stored as GBK bytes and becomes wide only here. The lock is needed because the
    // worker may be setting a new error meanwhile.
    out = CString(qen::text::gbk_to_wide(m_errorText));
}

void XMultiStudyReviewTask::Notify(int kind, const std::string& text)
{
    ReviewNotice notice;
    if (kind == kLog)
        notice.text = text;
    else if (kind == kProgress)
        notice.value = m_revealedBars;
    else if (kind == kSize)
        notice.value = m_totalBars;
    // The notice lives on this stack frame, which works only because SendMessage returns after the
    // window has handled it. A receiver must copy what it wants to keep, and a posted message
    // would carry a dangling pointer.
    if (m_notifyWindow) ::SendMessage(m_notifyWindow, NotifyMessage(), static_cast<WPARAM>(kind), reinterpret_cast<LPARAM>(&notice));
}

void XMultiStudyReviewTask::NotifyProgress(bool always)
{
    const qen::clock::mono_point now = qen::clock::mono_now();
    // Skipped when no bar is new or the last notice is less than a frame old. The time is stamped
    // before the send, so the window's own handling time counts towards the next frame.
    if (!always && (m_revealedBars == m_progressTold || now - m_progressToldAt < kProgressFrame)) return;
    m_progressToldAt = now;
    m_progressTold = m_revealedBars;
    Notify(kProgress);
}

const std::vector<ReviewResult>* XMultiStudyReviewTask::GetResults() const
{
    // The worker appends to this vector without a lock, so it is handed out only between runs. The
    // next run clears it, so callers must not keep references to its elements.
    return m_running ? nullptr : &m_results;
}

bool XMultiStudyReviewTask::Start()
{
    if (m_running) {
        SetError("%s", gbk(L"运行中").c_str());
        return false;
    }
    // A finished thread stays joinable, and assigning a new one over it would end the program. The
    // join is short, since m_running falls only after the worker's last notice.
    if (m_worker.joinable()) m_worker.join();
    Notify(kLog, qen::str::format(gbk(L"开始回归测试(共%d个品种对%d个指标)").c_str(), static_cast<int>(m_params.symbols.size()),
                                  static_cast<int>(m_params.indicators.size())));
    // Each step sets the last error itself, and the first one that fails keeps the later ones from
    // running.
    return LoadData() && PrepareStudies() && StartWorker();
}

bool XMultiStudyReviewTask::LoadData()
{
    // One symbol that cannot be loaded ends the start, so a run never covers only part of the
    // list. The order kept here is the order of testing.
    m_data.clear();
    for (const symbol_info& symbol : m_params.symbols) {
        const bool loaded = LoadSymbolData(symbol);
        Notify(kLog, qen::str::format(gbk(loaded ? L"读取K线数据(%s)...成功" : L"读取K线数据(%s)...失败").c_str(),
                                      symbol.code.c_str()));
        if (!loaded) return false;
    }
    return true;
}

bool XMultiStudyReviewTask::LoadSymbolData(const symbol_info& symbol)
{
    auto data = boost::make_shared<XStudyReviewTAData>();
    m_data.push_back(data);
    data->m_symbol = symbol;
    data->m_nType = m_params.periodType;
    data->m_divMode.mode = m_params.adjustMode;
    data->ReadSymbolInfo();
    data->Clear();
    data->ReadAllHistoryData(m_params.barCount, m_params.startDate, m_params.endDate, m_params.oneMinute != 0, 0);
    if (data->AllDataCount() == 0) {
        SetError("%s", gbk(L"请先下载历史数据").c_str());
        return false;
    }
    return true;
}

bool XMultiStudyReviewTask::PrepareStudies()
{
    // Formulas are looked up once, before the worker exists, and then reused for every bar and
    // symbol. A null compile result is refused here because CalcSignals hands the pointer on
    // unchecked.
    m_items.assign(m_params.indicators.size(), ReviewStudyItem());
    for (size_t i = 0; i < m_items.size(); ++i) {
        ReviewStudyItem& item = m_items[i];
        item.name = m_params.indicators[i];
        if (!formulas().FindStudy(item.name, item.study)) {
            SetError("%s", gbk(L"无法取得指标信息").c_str());
            return false;
        }
        if (!formulas().GetCompileResult(item.name, item.compiled) || !item.compiled) {
            SetError("%s", gbk(L"指标编译失败").c_str());
            return false;
        }
        if (!formulas().GetStudyParams(item.name, kUsageKLine, item.params)) {
            SetError("%s", gbk(L"无法取得指标参数").c_str());
            return false;
        }
    }
    return true;
}

bool XMultiStudyReviewTask::StartWorker()
{
    // Both flags are set before the thread starts. A leftover stop would end the new run at once,
    // and setting m_running afterwards could overwrite the false of a worker that had already
    // finished.
    m_stop = false;
    m_running = true;
    try {
        m_worker = std::thread([this] { ThreadProc(); });
    } catch (const std::system_error&) {
        m_running = false;
        SetError("%s", gbk(L"起动失败!").c_str());
        return false;
    }
    return true;
}

void XMultiStudyReviewTask::ThreadProc()
{
    const RunEnd end = Run();
    if (end == RunEnd::kFailed) {
        // The window learns why the run ended and that it did.
        std::string text;
        {
            std::lock_guard lock(m_errorLock);
            // The text is copied under the lock and sent after it is released. The window may call
            // GetLastError while handling the line, and would wait for a lock held by a worker
            // that waits for the window.
            text = m_errorText;
        }
        Notify(kLog, text);
    }
    if (end != RunEnd::kDone) Notify(kEnded);
    // Cleared last, so while the window handles kFinished or kEnded the run still counts as active
    // and GetResults still returns null.
    m_running = false;
}

bool XMultiStudyReviewTask::WaitForWorker(int64_t limitMs)
{
    const auto deadline = qen::clock::mono_now() + std::chrono::milliseconds(limitMs);
    // Must be called on the thread that owns the notify window, since PeekMessage serves only the
    // calling thread. The filter leaves other posted messages in the queue for the normal loop.
    const UINT message = NotifyMessage();
    while (m_running) {
        if (limitMs > 0 && qen::clock::mono_now() > deadline) return false;
        // Incoming sends are delivered by PeekMessage itself; posted notices are passed on here.
        MSG msg;
        while (m_notifyWindow && ::PeekMessage(&msg, m_notifyWindow, message, message, PM_REMOVE)) ::DispatchMessage(&msg);
        std::this_thread::sleep_for(kStopPoll);
    }
    return true;
}

bool XMultiStudyReviewTask::Stop()
{
    if (!m_running) {
        if (m_worker.joinable()) m_worker.join();
        return true;
    }
    m_stop = true;
    // After a timeout m_running is still set, so Start refuses a new run until the worker has
    // really ended.
    if (!WaitForWorker(kStopWaitMs)) {
        // Never killed: the worker stops after its bar, and the next start or the destructor joins it.
        velmor::WriteProgramLog("back-test worker has not stopped after 10 seconds");
        return true;
    }
    if (m_worker.joinable()) m_worker.join();
    return true;
}

XMultiStudyReviewTask::RunEnd XMultiStudyReviewTask::Run()
{
    Notify(kStarted);
    m_results.clear();
    for (const boost::shared_ptr<XStudyReviewTAData>& data : m_data) {
        Notify(kLog, qen::str::format(gbk(L"正在测试(%s %s)...").c_str(), data->m_symbol.code.c_str(), data->m_csName.c_str()));
        // The book is set up anew for each symbol, with 1 for a futures market and 0 otherwise.
        // Every formula then gets a new account with the full starting capital, so gains on one
        // symbol do not fund trades on the next.
        if (m_trade.Init(ta_period::is_futures_market(data->m_symbol.market) ? 1 : 0) != 0) {
            SetError("%s", gbk(L"初始化交易失败").c_str());
            return RunEnd::kFailed;
        }
        if (!OpenAccounts()) return RunEnd::kFailed;
        // Results of the symbols finished before a stop stay in m_results; the interrupted symbol
        // adds none.
        if (!RunSymbol(data)) return RunEnd::kStopped;
        Notify(kLog, gbk(L"...完成"));
    }
    Notify(kFinished);
    Notify(kLog, gbk(L"全部品种测试完成"));
    return RunEnd::kDone;
}

bool XMultiStudyReviewTask::OpenAccounts()
{
    for (ReviewStudyItem& item : m_items) {
        // Items are reused for each symbol. A longState left at 1 would suppress the first buy on
        // the next one, and old stop levels would belong to another symbol's prices.
        item.longState = item.shortState = 0;
        item.stopLoss = item.stopProfit = 0;
        SimAccount account;
        account.feeRate = static_cast<float>(m_params.feeRate);
        if (m_trade.OpenAccount(account) != 0) {
            SetError("%s", gbk(L"开户失败").c_str());
            return false;
        }
        item.accountId = account.id;
        if (m_trade.Transfer(item.accountId, 1, m_params.initialCapital) != 0) {
            SetError("%s", gbk(L"存保证金失败").c_str());
            return false;
        }
    }
    return true;
}

bool XMultiStudyReviewTask::RunSymbol(const boost::shared_ptr<XStudyReviewTAData>& data)
{
    XStudyReviewTAData& d = *data;
    // Room for every bar at once: revealing then never moves the columns.
    d.Resize(d.AllDataCount());
    d.InitVisibleData(0);
    m_revealedBars = 0;
    m_totalBars = d.AllDataCount();
    Notify(kSize);
    NotifyProgress(true);
    const bool futures = ta_period::is_futures_market(d.m_symbol.market);
    while (!m_stop) {
        // Tested at the top of the loop, so the formulas have already traded on the last bar. The
        // final Settle is needed because the one below runs only when a later date arrives.
        if (d.m_nCurPos >= m_totalBars - 1) {
            m_trade.Settle();
            CollectResults(data);
            return true;
        }
        d.AddVisibleData(1);
        ++m_revealedBars;
        NotifyProgress(d.m_nCurPos >= m_totalBars - 1);
        qen::xdatetime when;
        d.GetCurrentDate(when);
        qen::xdate bookDate;
        m_trade.GetDate(bookDate);
        // The old day is settled before the book moves on, and bars within the same day share one
        // book date. With the book at 3 March and a bar of 4 March, the 3rd is settled first.
        if (bookDate < when.get_date()) {
            m_trade.Settle();
            m_trade.SetDate(when.get_date());
        }
        FeedBar(d);
        const qen::xdate& day = when.get_date();
        // Both limits are inclusive and an empty date leaves its side open. Bars outside still
        // update the quote and the visible history, so formulas have earlier bars to calculate
        // from, but nothing is traded on them.
        if ((!m_params.startDate.isempty() && day < m_params.startDate) ||
            (!m_params.endDate.isempty() && m_params.endDate < day))
            continue;
        for (ReviewStudyItem& item : m_items) {
            if (m_stop) break;
            if (!(futures ? StepFutures(item, data) : StepStock(item, data))) break;
        }
    }
    // The frame limit may have held back the latest count, so it is told now. A stopped symbol is
    // neither settled nor collected.
    if (m_revealedBars != m_progressTold) NotifyProgress(true);
    Notify(kLog, gbk(L"运算过程被用户中止"));
    return false;
}

void XMultiStudyReviewTask::FeedBar(XStudyReviewTAData& data)
{
    const int n = data.GetSize();
    if (n <= 0) return;
    // The newest visible bar becomes the quote that orders and stop checks on this bar work with;
    // its close is the default order price.
    const unsigned last = static_cast<unsigned>(n - 1);
    SimQuote quote;
    quote.market = data.m_symbol.market;
    quote.code = data.m_symbol.code;
    quote.name = data.m_csName;
    quote.time = data.GetHisDatetime(last);
    quote.open = data.GetHisData(last, 104);
    quote.high = data.GetHisData(last, 107);
    quote.low = data.GetHisData(last, 108);
    quote.close = data.GetHisData(last, 105);
    m_trade.UpdateQuote(quote);
}

bool XMultiStudyReviewTask::CalcSignals(ReviewStudyItem& item, const boost::shared_ptr<XStudyReviewTAData>& data,
                                        Signals& out)
{
    TAF_Context& context = *m_context;
    context.m_nLocalOnly = 1;
    context.m_strName = item.name;
    context.m_pSymbolData = data;
    context.m_bSimulated = m_params.oneMinute != 0;
    const bool ok = m_calculator->CalcStudyFormula(&context, item.params, item.compiled.get(), m_studyData.get());
    // Runs before the result is checked, so the context is cleared after a failed calculation as
    // well.
    context.ClearOtherData();
    if (!ok) return false;
    // The newest visible bar: with one-minute replay the bars grow by minutes, so the bar count
    // and not the minutes revealed names it.
    const int last = m_studyData->m_nBarCount - 1;
    // m_studyData is shared by all formulas, so its values are copied out before the next one
    // overwrites them. `out` is left untouched on failure.
    out.longSide = signal_of(value_at(m_studyData->m_bufBuySell, last));
    out.shortSide = signal_of(value_at(m_studyData->m_bufKBuySell, last));
    out.stopLoss = level_of(value_at(m_studyData->m_bufRegressA, last));
    out.stopProfit = level_of(value_at(m_studyData->m_bufRegressB, last));
    return true;
}

bool XMultiStudyReviewTask::StepStock(ReviewStudyItem& item, const boost::shared_ptr<XStudyReviewTAData>& data)
{
    Signals signals;
    if (!CalcSignals(item, data, signals)) {
        SetError(gbk(L"指标计算失败!指标:%s 产品%s").c_str(), item.name.c_str(), data->m_symbol.code.c_str());
        return false;
    }
    const int32_t s = signals.longSide;
    // Stops are checked first unless this bar signals a buy. After a stop sale longState is -1, so
    // a sell signal on the same bar does not send a second order.
    if (s != 1 && CheckStops(item, *data)) {
        item.longState = -1;
        item.stopLoss = item.stopProfit = 0;
    }
    if (s != 0 && s != item.longState) {
        const bool buy = s == 1;
        // Only a change of signal trades, so a repeated 1 does not buy again. The state moves only
        // when the order is accepted, so a refused one is tried again on the next bar with that
        // signal. The stop levels are those of the buying bar and stay fixed until the sale.
        if (SubmitOrder(item, *data, buy ? kOrderBuy : kOrderSell, 0, 0)) {
            item.longState = s;
            item.stopLoss = buy ? signals.stopLoss : 0;
            item.stopProfit = buy ? signals.stopProfit : 0;
        }
    }
    return true;
}

bool XMultiStudyReviewTask::StepFutures(ReviewStudyItem& item, const boost::shared_ptr<XStudyReviewTAData>& data)
{
    Signals signals;
    if (!CalcSignals(item, data, signals)) {
        SetError(gbk(L"指标计算失败!指标:%s 产品%s").c_str(), item.name.c_str(), data->m_symbol.code.c_str());
        return false;
    }
    // Bit 1 allows the long side and bit 2 the short side; 3 allows both.
    const bool longSide = (m_params.futuresMode & 1) != 0;
    const bool shortSide = (m_params.futuresMode & 2) != 0;
    const int32_t l = signals.longSide;
    const int32_t s = signals.shortSide;
    // Closings go before openings, so on a reversal the old position is closed before GetMaxQty
    // sizes the new one. SubmitOrder stands last in each condition, so it is reached only when all
    // the other tests hold.
    if (l == -1 && item.longState != -1 && longSide && SubmitOrder(item, *data, kOrderCloseLong, 0, 0))
        item.longState = -1;
    if (s == -1 && item.shortState != -1 && shortSide && SubmitOrder(item, *data, kOrderCloseShort, 0, 0))
        item.shortState = -1;
    if (l == 1 && item.longState != 1 && longSide && SubmitOrder(item, *data, kOrderOpenLong, 0, 0))
        item.longState = 1;
    if (s == 1 && item.shortState != 1 && shortSide && SubmitOrder(item, *data, kOrderOpenShort, 0, 0))
        item.shortState = 1;
    return true;
}

bool XMultiStudyReviewTask::CheckStops(ReviewStudyItem& item, const XStudyReviewTAData& data)
{
    SimQuote q;
    if (m_trade.GetQuote(data.m_symbol.market, data.m_symbol.code, q) != 0 || q.close == 0 || q.high == 0 || q.low == 0)
        return false;
    const double loss = item.stopLoss;
    const double profit = item.stopProfit;
    // The loss level is tested first, so a bar that reaches both levels counts as a loss. With a
    // level of 9.5, a bar opening at 10 with a low of 9.3 sells at 9.5, and one opening at 9.2
    // sells at 9.2. A low equal to the level does not trigger.
    if (loss != 0 && q.low < loss) {
        // A bar that opens below the level gaps through it: the sell gets the open.
        const double price = q.open < loss ? q.open : std::min(q.high, loss);
        return SubmitOrder(item, data, kOrderSell, 1, price);
    }
    if (profit != 0 && q.high > profit) {
        // The mirror case: with a level of 12, an open of 11.5 and a high of 12.3 sell at 12,
        // while an open of 12.4 sells at 12.4.
        const double price = q.open > profit ? q.open : std::max(q.low, profit);
        return SubmitOrder(item, data, kOrderSell, 2, price);
    }
    return false;
}

bool XMultiStudyReviewTask::SubmitOrder(ReviewStudyItem& item, const XStudyReviewTAData& data, uint8_t type,
                                        uint8_t reason, double price)
{
    const symbol_info& symbol = data.m_symbol;
    // A price of 0 asks for the close of the current quote. Refusals below set the last error and
    // return false, but do not end the run.
    if (price == 0) {
        SimQuote q;
        if (m_trade.GetQuote(symbol.market, symbol.code, q) == 0) price = q.close;
    }
    if (price == 0) {
        SetError("%s", gbk(L"委托失败(无法取得当前品种报价)").c_str());
        return false;
    }
    // Narrowed once, so the quantity is sized with exactly the price that is then ordered.
    const float orderPrice = static_cast<float>(price);
    uint32_t qty = 0;
    if (IsOpeningType(type)) {
        if (m_trade.GetMaxQty(item.accountId, symbol.market, symbol.code, orderPrice, qty) != 0) qty = 0;
    } else if (IsClosingType(type)) {
        // A closing order takes the whole quantity available, never a part of it.
        qty = GetSellableQty(item.accountId, symbol, type);
    } else {
        SetError("%s", gbk(L"委托失败(不支持此交易)").c_str());
        return false;
    }
    if (qty == 0) {
        SetError("%s", gbk(L"委托失败(可交易数量为0)").c_str());
        return false;
    }
    int32_t orderId = 0;
    if (m_trade.PlaceOrder(item.accountId, symbol.market, symbol.code, type, reason, orderPrice, qty, orderId) != 0) {
        SetError("%s", gbk(L"委托失败").c_str());
        return false;
    }
    return true;
}

uint32_t XMultiStudyReviewTask::GetSellableQty(int32_t account, const symbol_info& symbol, uint8_t type) const
{
    const uint8_t direction = SimTradeApi::DirectionOf(type);
    std::vector<SimPosition> positions;
    m_trade.GetPositions(account, symbol.market, symbol.code, positions, false);
    for (const SimPosition& p : positions)
        if (p.direction == direction) return direction == kDirStock ? p.sellable : p.Current();
    return 0;
}
