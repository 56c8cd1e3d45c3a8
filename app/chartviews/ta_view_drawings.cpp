// The K-line view's user drawings per pane and the alert marks of the main pane. Each pane shows
// the drawing set of the symbol, the period and its formula (none for the main pane); the main
// pane also shows the set of every symbol and the symbol's set of every period. Only the main
// pane's own drawings follow the ex-rights mode, as its K-line prices do.
#include "app/chartviews/ta_view.h"

#include "app/alerts/tas_alerter.h"
#include "app/charts/draw_manager.h"
#include "app/charts/ta_study.h"
#include "data/xtadata.h"

#include <boost/serialization/singleton.hpp>

namespace {

template <class T>
T& single() { return boost::serialization::singleton<T>::get_mutable_instance(); }

}  // namespace

void CTAView::LoadDrawings()
{
    for (int n = 1; n < kMaxPanes; ++n) LoadPaneDrawings(n);
    LoadMainDrawings(DividenMode{m_nDivMode, m_dateDiv}, true);
}

void CTAView::LoadPaneDrawings(int n)
{
    XWTAStudy* pane = m_pStudy[static_cast<size_t>(n)];
    pane->ClearDrawRecords();
    std::shared_ptr<XDrawData> set;
    if (!single<XDrawManager>().GetDrawData(m_symbol, m_nHisType, set, pane->GetFormulaName(0)) || !set) return;
    std::vector<XDrawRecord> records;
    std::vector<XDrawStyle> styles;
    set->GetRecords(records);
    set->GetStyles(styles);
    pane->SetDrawRecords(records, false);
    pane->SetDrawStyles(styles, false);
}

void CTAView::LoadMainDrawings(const DividenMode& mode, bool versionStep)
{
    XWTAStudy* main = m_pStudy[0];
    main->ClearDrawRecords();
    auto& store = single<XDrawManager>();
    std::shared_ptr<XDrawData> set;
    if (store.GetDrawData(m_symbol, m_nHisType, set) && set) {
        const std::vector<XdrData>& exRights = m_spData->m_vDividend;
        std::vector<XDrawRecord> records;
        // A file without a version stored the main pane's prices as they were drawn, in the
        // forward-adjusted mode: they are stored again through that mode first.
        if (versionStep && store.IsUnversioned()) {
            set->GetRecords(records);
            set->SetRecords(records, 1, exRights);
        }
        set->GetRecords(records, mode.mode, exRights);
        std::vector<XDrawStyle> styles;
        set->GetStyles(styles);
        main->SetDrawRecords(records, false);
        main->SetDrawStyles(styles, false);
    }
    AppendSharedDrawings();
}

void CTAView::AppendSharedDrawings()
{
    XWTAStudy* main = m_pStudy[0];
    auto& store = single<XDrawManager>();
    std::shared_ptr<XDrawData> set;
    for (const bool everySymbol : {true, false}) {
        const bool found = everySymbol ? store.GetAnySymbolDrawData(set) : store.GetDrawData(m_symbol, set);
        if (!found || !set) continue;
        std::vector<XDrawRecord> records;
        std::vector<XDrawStyle> styles;
        set->GetRecords(records);
        set->GetStyles(styles);
        main->SetDrawRecords(records, true);
        main->SetDrawStyles(styles, true);
    }
}

void CTAView::OnDrawingsChanged(const symbol_info& symbol, unsigned short, const std::string& formula)
{
    if (symbol != m_symbol) return;
    for (int n = 1; n < kMaxPanes; ++n) {
        XWTAStudy* pane = m_pStudy[static_cast<size_t>(n)];
        if (formula.empty() || pane->GetFormulaName(0) != formula) continue;
        LoadPaneDrawings(n);
        RepaintPane(pane);
    }
    // The shared sets may have changed whatever pane drew: the main pane is reloaded whole, so
    // that they replace, never pile onto, the copies it holds.
    LoadMainDrawings(DividenMode{m_nDivMode, m_dateDiv}, false);
    RepaintPane(m_pStudy[0]);
    ShowAlertMarks(true);
}

void CTAView::ShowAlertMarks(bool on)
{
    XWTAStudy* main = m_pStudy[0];
    main->SetStopMarks(false, 0, 0);
    TAS_AlertSymbolPtr alert;
    if (!on || !single<TAS_Alerter>().FindSymbol(m_symbol, alert) || !alert) return;
    main->SetStopMarks(true, alert->up_price, alert->down_price);
    main->Invalidate();
}
