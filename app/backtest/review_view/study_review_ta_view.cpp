/*
 * Binds a finished replay to a chart of two panes and calculates both of them directly, without
 * waiting for a timer. The constructor names the formulas, SetData swaps in a new data object and
 * resets the state that hangs on symbol, period and price adjustment, then CalculatePanes fills
 * the panes. The commands change a formula on one pane and finish through the same calculation.
 */
#include "app/backtest/review_view/study_review_ta_view.h"

#include "app/charts/pane_ta_time.h"
#include "app/charts/ta_study.h"
#include "base/common/text_codec.h"
#include "data/xtadata.h"
#include "data/xtamemory.h"

IMPLEMENT_DYNCREATE(CStudyReviewTAView, CTAView)

namespace {
const std::string& equity_formula()
{
    // The name is converted on the first call, not during static initialisation, and later calls
    // return the same string.
    static const std::string name = qen::text::wide_to_gbk(L"收益曲线");
    return name;
}
const std::string& marks_formula()
{
    static const std::string name = qen::text::wide_to_gbk(L"标记回测买卖点");
    return name;
}
}  // namespace

CStudyReviewTAView::CStudyReviewTAView()
{
    m_pStudy[0]->SetFormula("MA");
    m_pStudy[0]->SetQuantFormula(marks_formula());
    m_pStudy[1]->SetFormula(equity_formula());
    m_vecShown = {m_pStudy[0], m_pStudy[1]};
    m_nCount = 2;
}

// With 250 bars bound this gives 251.
int CStudyReviewTAView::GetDefaultVisibleCount() { return GetDataSize() + 1; }

int CStudyReviewTAView::OnCreate(LPCREATESTRUCT cs)
{
    if (CTAView::OnCreate(cs) == -1) return -1;
    // The replay's period and formulas are the back-test's: the bars that would change them go.
    HideQuickBars();
    return 0;
}

void CStudyReviewTAView::SetData(const boost::shared_ptr<XTAData>& data)
{
    if (!data) return;
    ReplaceTAData(data);
    m_symbol = data->m_symbol;
    m_nHisType = data->m_nType;
    m_nDivMode = data->m_divMode.mode;
    m_dateDiv = data->m_divMode.date;
    m_spMemory->Clear();
    m_spMemory->m_symbol = m_symbol;
    LoadDrawings();

    // A name that is already set is kept, so a quant formula chosen through OnQuantFormula stays
    // for the next run.
    XWTAStudy* main = m_pStudy[0];
    // The run adds its two chart formulas to the store when it first starts, after this pane was
    // made on a fresh start: take them now when they were missing then.
    if (main->GetQuantName().empty()) main->SetQuantFormula(marks_formula());
    if (m_pStudy[1]->GetFormulaName(0).empty()) m_pStudy[1]->SetFormula(equity_formula());
    main->SetCaption(data->m_csName);
    main->SetDigits(static_cast<int>(data->m_nPriceDigit));
    main->SetDividenMode(data->m_divMode);
    // This loop covers all of m_pStudy, while CalculatePanes visits only the shown panes.
    for (XWTAStudy* pane : m_pStudy) {
        pane->Clear();
        pane->SetHistoryType(m_nHisType);
    }
    main->BuildTitle();
    m_wndTime->Clear();

    BuildPeriodBar();
    UpdateSelfSelectButton();
    ResetCross();
    ResetIndexes();
    ApplyVisibleCount();
    ApplyFirstIndex();
    RefreshData();
    ResetPaneOutputs();
    CalculatePanes();
    InvalidatePanes();
    if (m_hWnd) InvalidateClient();
}

void CStudyReviewTAView::CalculatePanes()
{
    for (XWTAStudy* pane : m_vecShown) {
        pane->Calculate();
        pane->SetFirstIndex(GetFirstIndex());
        pane->Recalc();
        pane->Invalidate();
        // The pending mark is cleared because the work is done here; OnTimer is empty in this
        // class and would not pick it up.
        SetCalcPending(PaneIndex(pane), false);
    }
    if (m_hWnd) InvalidateClient();
}

int CStudyReviewTAView::OnCommands6101(UINT id)
{
    switch (id) {
        case kQuantFormula: OnQuantFormula(); return 1;
        case kClearIndications: OnClearIndications(); return 1;
        case kEquityCurveBack:
            OnTAFormula(equity_formula(), 1);
            CalculatePanes();
            return 1;
        default: return OnCommandRange(id);
    }
}

void CStudyReviewTAView::OnQuantFormula()
{
    std::string name;
    XWTAStudy* main = m_pStudy[0];
    // A false from either call ends the command with nothing recalculated, and SetQuantFormula is
    // not reached without a picked name.
    if (!PickStudy(3, name) || !main->SetQuantFormula(name)) return;
    CalculatePanes();
    main->ShowFormula(true);
    main->Recalc();
    main->Invalidate();
}

void CStudyReviewTAView::OnClearIndications()
{
    XWTAStudy* main = m_pStudy[0];
    if (main->GetTaggingName().empty() && main->GetQuantName().empty()) return;
    main->ClearTagging();
    main->ClearQuant();
    main->Recalc();
    CalculatePanes();
}
