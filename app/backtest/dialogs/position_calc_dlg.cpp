/*
 * Connects the fields of the position calculator to the arithmetic in position_calc. Each half has
 * a calculate and a reset handler, and the two halves share no fields. A calculation reads its
 * inputs afresh from the controls and writes the results back as text, so the dialog keeps no
 * numbers between clicks.
 */
#include "app/backtest/dialogs/position_calc_dlg.h"

#include "app/backtest/dialogs/position_calc.h"
#include "app/backtest/dialogs/review_dialog_templates.h"

#include <cmath>
#include <cwchar>

CPositionCalcDlg::CPositionCalcDlg(CWnd* parent) : CDialog(kTemplate, parent) { RegisterReviewDialogTemplates(); }

BOOL CPositionCalcDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Both halves start from zeros rather than blank fields.
    OnOpenReset();
    OnReduceReset();
    return TRUE;
}

BOOL CPositionCalcDlg::OnCommand(WPARAM wp, LPARAM lp)
{
    // Clicks that match no button here, and other notifications, go on to the base class.
    if (HIWORD(wp) == BN_CLICKED) {
        switch (LOWORD(wp)) {
            case kOpenCalc: OnOpenCalc(); return TRUE;
            case kOpenReset: OnOpenReset(); return TRUE;
            case kReduceCalc: OnReduceCalc(); return TRUE;
            case kReduceReset: OnReduceReset(); return TRUE;
            default: break;
        }
    }
    return CDialog::OnCommand(wp, lp);
}

// The base OnOK is not called, since it would end the dialog.
void CPositionCalcDlg::OnOK()
{
    OnOpenCalc();
    OnReduceCalc();
}

double CPositionCalcDlg::ReadNumber(int id) const
{
    CString text;
    GetDlgItemText(id, text);
    // What is not a number reads as 0, as an empty field does.
    const double v = std::wcstod(text.GetString(), nullptr);
    // wcstod also accepts words such as inf and nan; they become 0 here.
    return std::isfinite(v) ? v : 0;
}

void CPositionCalcDlg::OnOpenReset()
{
    // Result fields are cleared along with the inputs, so no old answer stays beside new zeros.
    for (const int id : {kTotalCapital, kSharePercent, kStockCapital, kStopLossPercent, kStopLossAmount, kEntryPrice,
                         kStopLossPrice, kOpenHands})
        SetDlgItemText(id, L"0");
}

void CPositionCalcDlg::OnReduceReset()
{
    for (const int id : {kHandsHeld, kHoldingCost, kTargetCost, kReducePrice, kReduceHands}) SetDlgItemText(id, L"0");
}

void CPositionCalcDlg::OnOpenCalc()
{
    const PositionOpening o = CalcPositionOpening(ReadNumber(kTotalCapital), ReadNumber(kSharePercent),
                                                  ReadNumber(kStopLossPercent), ReadNumber(kEntryPrice),
                                                  ReadNumber(kStopLossPrice));
    CString text;
    text.Format(L"%.2f", o.stockCapital);
    SetDlgItemText(kStockCapital, text);
    text.Format(L"%.2f", o.stopLossAmount);
    SetDlgItemText(kStopLossAmount, text);
    // An empty count is shown as a message, which tells it apart from a number.
    if (o.hands)
        text.Format(L"%d", *o.hands);
    else
        text = L"无法开仓";
    SetDlgItemText(kOpenHands, text);
}

void CPositionCalcDlg::OnReduceCalc()
{
    const double held = ReadNumber(kHandsHeld);
    // The field holds an unsigned 32-bit count.
    const uint32_t hands = held > 0 ? static_cast<uint32_t>(std::min(held, 4294967295.0)) : 0;
    const std::optional<int32_t> k =
        CalcPositionReduction(hands, ReadNumber(kHoldingCost), ReadNumber(kTargetCost), ReadNumber(kReducePrice));
    CString text;
    if (k)
        text.Format(L"%d", *k);
    else
        text = L"无法降低成本";
    SetDlgItemText(kReduceHands, text);
}
