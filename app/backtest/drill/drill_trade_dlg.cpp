/*
 * Takes one simulated order at the symbol's quoted price, with one dialog serving six order types.
 * SetOrder names the account, symbol and type and must come before opening, when the price, the
 * largest quantity and the wording are worked out from them. The fraction buttons only fill in the
 * quantity field. Confirm reads that field, checks it against the largest quantity and sends the
 * order to the trading engine.
 */
#include "app/backtest/drill/drill_trade_dlg.h"

#include "app/backtest/sim_trade_api.h"
#include "dmc/QuoApi.h"

#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

void RegisterDrillTradeTemplate() {
    static std::once_flag once;
    std::call_once(once, [] {
        using D = CDrillTradeDlg;
        DialogTemplate t;
        t.id = D::kTemplate;
        t.caption = L"委托买入";
        t.cx = 200;
        t.cy = 150;
        t.items = {
            dlg::LText(L"买入价格", D::kPriceLabel, 10, 12, 50, 10),
            dlg::EditText(D::kPrice, 64, 10, 80, 13, ES_READONLY),
            dlg::LText(L"买入数量", D::kQuantityLabel, 10, 30, 50, 10),
            dlg::EditText(D::kQuantity, 64, 28, 80, 13, ES_NUMBER | WS_TABSTOP),
            dlg::LText(L"可买数量", D::kLargestLabel, 10, 48, 50, 10),
            dlg::EditText(D::kLargest, 64, 46, 80, 13, ES_READONLY),
            dlg::LText(L"可用资金", D::kCashLabel, 10, 66, 50, 10),
            dlg::EditText(D::kCash, 64, 64, 80, 13, ES_READONLY),
            dlg::AutoRadioButton(L"全仓", D::kWhole, 10, 86, 40, 10, WS_GROUP | WS_TABSTOP),
            dlg::AutoRadioButton(L"半仓", D::kHalf, 54, 86, 40, 10),
            dlg::AutoRadioButton(L"1/3仓位", D::kThird, 98, 86, 46, 10),
            dlg::AutoRadioButton(L"1/4仓位", D::kQuarter, 148, 86, 46, 10),
            dlg::DefPushButton(L"确认买入", D::kConfirm, 40, 116, 60, 16, WS_GROUP | WS_TABSTOP),
            dlg::PushButton(L"取消", IDCANCEL, 110, 116, 60, 16),
        };
        RegisterDialogTemplate(t);
    });
}

struct TypeTexts {
    uint8_t type;
    const wchar_t* caption;
    const wchar_t* price;
    const wchar_t* quantity;
    const wchar_t* largest;
    bool cash;
    const wchar_t* button;
};

// One row per order type. The flag tells whether the available cash is shown, which is so for the
// buying and opening types and not for the selling and closing ones.
constexpr TypeTexts kTypeTexts[] = {
    {kOrderBuy, L"委托买入", L"买入价格", L"买入股数", L"可买股数", true, L"确认买入"},
    {kOrderSell, L"委托卖出", L"卖出价格", L"卖出股数", L"可卖股数", false, L"确认卖出"},
    {kOrderOpenLong, L"多头开仓", L"价格", L"股数", L"可买股数", true, L"确认开仓"},
    {kOrderOpenShort, L"空头开仓", L"价格", L"股数", L"可买股数", true, L"确认开仓"},
    {kOrderCloseLong, L"多头平仓", L"价格", L"股数", L"可卖股数", false, L"确认平仓"},
    {kOrderCloseShort, L"空头平仓", L"价格", L"股数", L"可卖股数", false, L"确认平仓"},
};

// The format must be of the form "%.*f", which takes the digits before the value: 12.345 with 3
// digits prints "12.345". The default of 2 serves the cash.
CString Printed(const char* format, double value, int digits = 2) {
    char text[64];
    std::snprintf(text, sizeof text, format, digits, value);
    return CString(std::wstring(text, text + std::strlen(text)).c_str());
}

}  // namespace

CDrillTradeDlg::CDrillTradeDlg(CWnd* parent) : CDialog(kTemplate, parent) { RegisterDrillTradeTemplate(); }

void CDrillTradeDlg::SetOrder(int32_t account, uint8_t market, const std::string& code, uint8_t type) {
    m_account = account;
    m_market = market;
    m_code = code;
    m_type = type;
}

BOOL CDrillTradeDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SimQuote quote;
    m_hasQuote = SimTradeApi::GetQuote(m_market, m_code, quote) == 0;
    // The order is later placed at this value, not at the text of the read-only price field.
    m_dPrice = m_hasQuote ? quote.close : 0;
    if (m_hasQuote) {
        // Shown with the symbol's own digits (3 for funds and some futures), never rounded for the order.
        const int digits = QuoApi::GetSymbolPriceDigit(symbol_info{m_market, m_code});
        SetDlgItemText(kPrice, Printed("%.*f", m_dPrice, digits));
    }

    m_nLargest = 0;
    // An opening order is limited by what the engine says the account can take on, any other by
    // the position held. If the query fails or no position matches, the largest quantity stays 0
    // and Confirm refuses every order.
    if (IsOpeningType(m_type)) {
        uint32_t qty = 0;
        if (SimTradeApi::GetMaxQty(m_account, m_market, m_code, static_cast<float>(m_dPrice), qty) == 0) m_nLargest = qty;
    } else {
        std::vector<SimPosition> positions;
        SimTradeApi::GetPositions(m_account, m_market, m_code, positions, false);
        const uint8_t direction = SimTradeApi::DirectionOf(m_type);
        for (const SimPosition& p : positions) {
            if (p.direction != direction) continue;
            // A stock position counts only its sellable part, a long or short one its whole
            // current quantity.
            m_nLargest = direction == kDirStock ? p.sellable : p.Current();
            break;
        }
    }
    SetDlgItemInt(kLargest, m_nLargest, FALSE);

    SimFund fund;
    m_dCash = SimTradeApi::GetFund(m_account, fund, false) == 0 ? fund.available : 0;
    SetDlgItemText(kCash, Printed("%.*f", m_dCash));

    for (const TypeTexts& t : kTypeTexts) {
        if (t.type != m_type) continue;
        SetWindowText(t.caption);
        SetDlgItemText(kPriceLabel, t.price);
        SetDlgItemText(kQuantityLabel, t.quantity);
        SetDlgItemText(kLargestLabel, t.largest);
        SetDlgItemText(kConfirm, t.button);
        GetDlgItem(kCashLabel)->ShowWindow(t.cash ? SW_SHOW : SW_HIDE);
        GetDlgItem(kCash)->ShowWindow(t.cash ? SW_SHOW : SW_HIDE);
    }
    SetDlgItemText(kQuantity, L"");
    GetDlgItem(kQuantity)->SetFocus();
    // FALSE tells the dialog manager that the focus was set here; TRUE would move it to the first
    // tab stop.
    return FALSE;
}

void CDrillTradeDlg::ApplyFraction(double fraction) {
    // Rounds to the nearest unit, then down to a lot of 100: a third of 1000 gives 333, then 300.
    // A result below one lot is raised to 100, as with a quarter of 300, which gives 75, then 0,
    // then 100. With nothing tradable it stays 0.
    uint32_t qty = static_cast<uint32_t>(fraction * m_nLargest + 0.5);
    qty -= qty % 100;
    if (qty == 0 && m_nLargest != 0) qty = 100;
    SetDlgItemInt(kQuantity, qty, FALSE);
}

void CDrillTradeDlg::Confirm() {
    BOOL ok = FALSE;
    const uint32_t qty = GetDlgItemInt(kQuantity, &ok, FALSE);
    // An empty field, as on opening, or a number too large to convert leaves ok FALSE and is
    // refused like a zero.
    if (!ok || qty == 0) {
        AfxMessageBox(L"数量不能为0");
        return;
    }
    // An odd lot may be closed only together with the whole position: of 250 held, 250 or 200 pass
    // but 150 is refused.
    if (IsClosingType(m_type) && qty % 100 != 0 && qty != m_nLargest) {
        AfxMessageBox(L"不能委托零股");
        return;
    }
    if (qty > m_nLargest) {
        AfxMessageBox(L"大于最大可交易手数");
        return;
    }
    int32_t orderId = 0;
    if (SimTradeApi::PlaceOrder(m_account, m_market, m_code, m_type, 0, static_cast<float>(m_dPrice), qty, orderId) != 0)
        AfxMessageBox(L"委托失败");
    EndDialog(IDOK);
}

BOOL CDrillTradeDlg::OnCommand(WPARAM wp, LPARAM lp) {
    if (HIWORD(wp) == BN_CLICKED) {
        switch (LOWORD(wp)) {
            case kWhole: ApplyFraction(1.0); return TRUE;
            case kHalf: ApplyFraction(0.5); return TRUE;
            case kThird: ApplyFraction(0.33333334f); return TRUE;
            case kQuarter: ApplyFraction(0.25); return TRUE;
            // The confirm button has its own id instead of IDOK, so a refused quantity leaves the
            // dialog open for correction.
            case kConfirm: Confirm(); return TRUE;
            default: break;
        }
    }
    return CDialog::OnCommand(wp, lp);
}
