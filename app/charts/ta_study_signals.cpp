// The main-chart pane's two special formulas: the five-colour K-line (a colour flag a bar) and
// the quant signals (buy and sell icons with their stop-loss and take-profit texts).
#include "app/charts/chart_icon.h"
#include "app/charts/chart_kline.h"
#include "app/charts/chart_text.h"
#include "app/charts/formula_values.h"
#include "app/charts/ta_study.h"
#include "app/config/config.h"
#include "app/shell/xmessage.h"
#include "base/common/xstr.h"
#include "data/xtadata.h"
#include "dmc/QuoApi.h"

#include <cstdio>

namespace {

constexpr int kBuy = 1;
constexpr int kSell = -1;
constexpr int kBuyIcon = 1;
constexpr int kSellIcon = 2;
// Puts a buy's text 1% under the bar's low: a low of 100 gives 99.
constexpr double kTextBelowLow = 0.99;

// When true, RunQuant drops a sell on the day of its buy. Needs both the config switch and a stock
// market symbol.
bool TPlusOne(const symbol_info& symbol) {
    return boost::serialization::singleton<CConfig>::get_mutable_instance().GetTAConfig().LhzbTj1 != 0 &&
           IsStockMarket(symbol.market);
}

std::string PriceText(const wchar_t* label, int digits, double price) {
    char number[64];
    std::snprintf(number, sizeof number, "%.*f", digits, price);
    return XStr::UNC2ASC(CString(label)) + number;
}

// The stop-loss and take-profit of a buy, each on a line of its own when set.
std::string StopText(int digits, double stopLoss, double takeProfit) {
    std::string text;
    // A price of 0 means not set. With both missing the text is empty and RunQuant places none.
    if (stopLoss != 0) text = PriceText(L"止损:", digits, stopLoss);
    if (takeProfit != 0) {
        if (!text.empty()) text += "\r\n";
        text += PriceText(L"止盈:", digits, takeProfit);
    }
    return text;
}

}  // namespace

void XWTAStudy::RunTagging() {
    if (!m_kline) return;
    // The old colours go first, so an empty pane or a failed calculation leaves the K-line without
    // flags.
    m_kline->SetColorFlags(nullptr, 0);
    if (m_barCount < 1 || !CalcInto(m_tagging)) return;
    m_kline->SetColorFlags(m_output.m_bufKLineColor.data(), m_output.m_nBarCount);
}

// Turns the raw signal of each bar into alternating buys and sells, then hands the icons and the
// stop texts over as arrays with one entry per bar.
void XWTAStudy::RunQuant() {
    if (!m_kline || !m_icons || !m_texts) return;
    // Emptied before the early returns below, so a failed calculation leaves no icons or texts of
    // an earlier one.
    m_icons->Clear();
    m_texts->Clear();
    m_quantKinds.Resize(0);
    m_quantTexts.clear();
    if (m_barCount < 1 || !CalcInto(m_quant)) return;
    const int n = m_output.m_nBarCount;
    // Signals are paired with the pane's bars by index, so a result of another length is not used.
    if (n != m_barCount || static_cast<int>(m_output.m_bufBuySell.size()) < n) return;
    const int digits = QuoApi::GetSymbolPriceDigit(m_symbol);
    const double* low = m_data->GetLowBuffer();
    const double* high = m_data->GetHighBuffer();
    const qen::xdatetime* times = m_data->GetDateTimeBuffer();
    const double* signals = m_output.m_bufBuySell.data();
    // Stop-loss and take-profit are optional: an array shorter than the bars counts as absent, and
    // StopText then gets 0.
    const double* stops = m_output.m_bufRegressA.size() >= static_cast<size_t>(n) ? m_output.m_bufRegressA.data() : nullptr;
    const double* targets = m_output.m_bufRegressB.size() >= static_cast<size_t>(n) ? m_output.m_bufRegressB.data() : nullptr;
    const bool tPlusOne = TPlusOne(m_symbol);

    m_quantFlags.Resize(n);
    m_quantPrices.Resize(n);
    m_quantKinds.Resize(n);
    std::vector<unsigned char> above(static_cast<size_t>(n), 0);
    std::vector<double> markers(static_cast<size_t>(n), 0), indexes(static_cast<size_t>(n), 0), textPrices(static_cast<size_t>(n));
    std::vector<std::string>& texts = m_quantTexts;
    // The last accepted signal, with 0 for none yet; refused signals do not change it.
    int last = 0;
    qen::xdate bought;
    for (int k = 0; k < n; ++k) {
        m_quantFlags[k] = m_quantPrices[k] = m_quantKinds[k] = 0;
        textPrices[static_cast<size_t>(k)] = low[k] * kTextBelowLow;
        // A signal of DBL_MAX or NaN is no signal.
        const int signal = XFormulaIntOr(signals[k], 0);
        // A buy is refused while one is open, and a sell is refused without one. The signals 1, 1,
        // -1, -1 keep only the first and the third.
        if ((signal == kBuy && last == kBuy) || (signal == kSell && last != kBuy)) continue;
        // The refused sell leaves `last` at kBuy, so a sell signal on a later day can still close
        // the position.
        if (tPlusOne && signal == kSell && times[k].get_date() <= bought) continue;
        if (signal == 0) continue;
        last = signal;
        m_quantFlags[k] = 1;
        // A buy is marked at the bar's low and a sell at its high; `above` is set for sells only.
        m_quantPrices[k] = signal == kBuy ? low[k] : (signal == kSell ? high[k] : 0);
        m_quantKinds[k] = signal == kBuy ? kBuyIcon : (signal == kSell ? kSellIcon : 0);
        above[static_cast<size_t>(k)] = m_quantKinds[k] == kSellIcon;
        if (signal != kBuy) continue;
        bought = times[k].get_date();
        const std::string text = StopText(digits, stops ? stops[k] : 0, targets ? targets[k] : 0);
        if (text.empty()) continue;
        markers[static_cast<size_t>(k)] = 1;
        // The text's place in `texts`, taken before the push: the first text gets 0, the second 1.
        // Bars without a text keep marker 0.
        indexes[static_cast<size_t>(k)] = static_cast<double>(texts.size());
        texts.push_back(text);
    }
    m_icons->SetData(m_quantFlags.Data(), m_quantPrices.Data(), m_quantKinds.Data(), above.data(), n);
    m_texts->SetData(texts, markers.data(), textPrices.data(), indexes.data(), nullptr, n);
}
