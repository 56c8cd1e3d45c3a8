// The intraday view's commands: the quick bars' entries, the view commands (indicator
// parameters, overlays, the pinned symbol, the day count), the formula menu, the user-block
// choice, and the docked related-quotes view.
#include "app/blocks/dialogs/select_symbol_dlg.h"
#include "app/chartviews/companion_panel.h"
#include "app/chartviews/min_view.h"
#include "app/charts/pane_quick_bar.h"
#include "app/charts/ta_study.h"
#include "app/charts/xw_min.h"
#include "app/formulas/dialogs/formula_dialogs.h"
#include "app/formulas/store/formula_store.h"
#include "app/pages/view_manager.h"
#include "app/shell/symbol_manager.h"
#include "app/shell/xmessage.h"
#include "data/xmincontext.h"
#include "dmc/QuoApi.h"

#include <boost/serialization/singleton.hpp>

#include <iterator>

namespace {

// The process-wide instance of T by reference, so a change made through it is seen by its other
// users.
template <class T>
T& single() { return boost::serialization::singleton<T>::get_mutable_instance(); }

// Both ends are inclusive, and the entry less 21 indexes the table below, so entries and types
// must stay in step: entry 27 gives index 6, type 101. The last two types are out of numeric
// order: 31 opens 106 and 32 opens 105.
constexpr int kFirstPeriod = 21, kLastPeriod = 32;
// The history type each period-bar entry 21 to 32 opens.
constexpr uint16_t kPeriodTypes[] = {1, 2, 3, 4, 5, 6, 101, 102, 103, 104, 106, 105};
constexpr uint16_t kRelatedQuotesType = 43;

bool is_empty(const symbol_info& s) { return s == symbol_info{}; }

}  // namespace

// A name's position is its command's offset from 39001, so reordering changes what a menu command
// selects: 39012 gives index 11, KDJ.
const char* const CMinView::kMenuFormulas[kMenuFormulaCount] = {"MACD", "DMI", "DMA", "FSL", "TRIX", "BRAR", "CR", "VR",
                                                                "OBV",  "RSI", "WR",  "KDJ", "CCI",  "ROC",  "MTM"};

// Branches that return skip the common tail. The others, and a 0 that matches no branch, run it to
// bring the auction state, the layout and the sub-pane in line with m_nStudyKind.
void CMinView::OnQuickBarCommand(unsigned long command)
{
    m_barButton->UncheckAll();
    m_barButton->Invalidate();
    const int id = static_cast<int>(command);
    if (id >= kVolume && id <= kAdvanceDecline) {
        m_barStudy->CheckItem(id);
        m_nStudyKind = id;
    } else if (id == kRelatedQuotes) {
        ShowRelatedQuotes(!m_bRelatedShown);
        return;
    } else if (id == 20) {
        return;
    } else if (id >= kFirstPeriod && id <= kLastPeriod) {
        // The mark goes back to entry 20, not to the clicked period, because the K-line chart
        // opens through the owner frame.
        m_barPeriod->CheckItem(20);
        OpenPeriodChart(kPeriodTypes[id - kFirstPeriod]);
        return;
    } else if (id == 114) {
        ToggleSelfSelected();
    } else if (id == 115) {
        OnCommand(4201);
    } else if (id == 118) {
        OnKeyF10();
    } else if (id == 119) {
        RequestFullView(!IsFullView());
    }
    // During a symbol switch m_symbol is still the previous symbol here, so ApplySymbol works the
    // auction state out again afterwards.
    ShowAuction(m_nStudyKind == kAuction && !is_empty(m_symbol) && QuoApi::SymbolSupportAuction(m_symbol));
    Layout();
    FillStudyPane();
}

void CMinView::ToggleSelfSelected()
{
    if (is_empty(m_symbol)) return;
    // The view's own watch-list operations, not the user-block choice of command 4204.
    if (single<CSymbolManager>().IsSelfSymbol(m_symbol, 0)) CBaseView::RemoveFromSelfSymbols();
    else CBaseView::AddToSelfSymbols();
    UpdateSelfSelectCaption();
}

// This override is why ToggleSelfSelected names CBaseView explicitly: an unqualified call would
// dispatch here and open the block dialog.
int CMinView::AddToSelfSymbols() { return AddToSelfBlockDlg(); }

void CMinView::OnBlockChanged(const block_info& block)
{
    // Block 0 is the list IsSelfSymbol is asked about for the button's caption, so changes to
    // other blocks cannot affect it.
    if (block.name != CSymbolManager::GetSelfBlockName(0)) return;
    UpdateSelfSelectCaption();
    m_barButton->Invalidate();
    if (m_hWnd) InvalidateClient();
}

void CMinView::OpenPeriodChart(uint16_t type)
{
    PostViewCommand(4403);
    const XMsgSender frame(m_ownerFrame);
    frame.PostHistoryType(type);
    frame.PostForce(1);
}

int CMinView::OnCommands6501(UINT id)
{
    if (id >= 6551 && id <= 6560) {
        // The offset from 6550 is the day count: 6555 shows five days.
        SetDays(static_cast<int>(id) - 6550);
        return 1;
    }
    switch (id) {
        case 6501: EditStudyParams(); return 1;
        case 6502: ChooseOverlay(); return 1;
        case 6503: AddIndexOverlay(kMainIndex); return 1;
        case 6504: AddIndexOverlay(kIndustryIndex); return 1;
        case 6505: DropOverlays(); return 1;
        case 6506: ChoosePinnedSymbol(); return 1;
        case 6507: Unpin(); return 1;
        case 6508: PinSymbol(m_symbol); return 1;
        default: return 0;
    }
}

int CMinView::OnCommands39001(UINT id)
{
    const UINT first = 39001;
    if (id < first || id >= first + kMenuFormulaCount) return 0;
    m_wndIndicator->ClearFormula();
    m_wndIndicator->SetFormula(kMenuFormulas[id - first]);
    // This recalculates only while the indicator is the chosen sub-chart; otherwise the new
    // formula waits for the next fill in that kind.
    FillStudyPane();
    if (m_hWnd) InvalidateClient();
    return 1;
}

// ---- indicator parameters ----

void CMinView::EditStudyParams()
{
    TAF_StudyPtr study;
    std::vector<double> values;
    // Without a stored formula behind the pane's first name there is nothing to edit, so no dialog
    // opens.
    if (!single<TAF_Manager>().FindStudy(m_wndIndicator->GetFormulaName(0), study) || !study) return;
    single<TAF_Manager>().GetStudyParams(study->name, kIntradayParams, values);
    if (EditFormulaParamsDialog(study->name, kIntradayParams, 0, false, values, this)) ApplyStudyParams(values);
}

void CMinView::ApplyStudyParams(const std::vector<double>& values)
{
    TAF_Manager& store = single<TAF_Manager>();
    // A refused set leaves the stored parameters unsaved and the pane as it was.
    if (!store.SetParams(m_wndIndicator->GetFormulaName(0), kIntradayParams, values)) return;
    store.SaveParams();
    FillStudyPane();
    if (m_hWnd) InvalidateClient();
}

// ---- overlays ----

bool CMinView::CanAddOverlay()
{
    if (m_nOverlays < kMaxOverlays) return true;
    MessageBox(L"已经超过最大叠加品种数量，不能继续添加！", nullptr, MB_OK);
    return false;
}

void CMinView::ChooseOverlay()
{
    // Asked before the dialog opens, so the user does not pick a symbol that cannot be added.
    // AddChosenOverlay asks again because it can also be called directly.
    if (!CanAddOverlay()) return;
    CSelectSymbolDlg dlg(this);
    dlg.SetCaption(L"添加叠加品种");
    if (dlg.DoModal() != IDOK) return;
    AddChosenOverlay(dlg.GetFirstSelectedSymbol());
}

void CMinView::AddChosenOverlay(const symbol_info& symbol)
{
    if (is_empty(symbol) || !CanAddOverlay()) return;
    for (int i = 0; i < m_nOverlays; ++i) {
        const size_t slot = static_cast<size_t>(i);
        // Only chosen overlays count as duplicates; a symbol already shown as an index overlay may
        // still be added by hand.
        if (m_overlayKind[slot] == kChosen && m_overlay[slot]->m_symbol == symbol) {
            MessageBox(L"该品种已经是叠加品种，请继续选择其他品种进行添加！", nullptr, MB_OK);
            return;
        }
    }
    AddOverlay(kChosen, symbol);
    RegisterSymbolList();
}

// ---- pinned symbol ----

void CMinView::ChoosePinnedSymbol()
{
    CSelectSymbolDlg dlg(this);
    dlg.SetCaption(L"选择固定品种");
    if (dlg.DoModal() != IDOK) return;
    const symbol_info chosen = dlg.GetFirstSelectedSymbol();
    if (is_empty(chosen) || chosen == m_pinned) return;
    PinSymbol(chosen);
}

void CMinView::PinSymbol(const symbol_info& symbol)
{
    if (is_empty(symbol)) return;
    // Set before ApplySymbol, since LoadDays reads it for the pin button. ApplySymbol returns
    // early when the symbol is already shown, so the pin state is refreshed separately below.
    m_pinned = symbol;
    ApplySymbol(symbol);
    RefreshPinState();
    RequestData(true);
}

void CMinView::Unpin()
{
    // The chart stays on its current symbol; ChangeSymbol follows its argument again from now on.
    m_pinned = symbol_info{};
    RefreshPinState();
    if (m_hWnd) InvalidateClient();
}

void CMinView::RefreshPinState()
{
    m_wndMin->ShowPinButton(!is_empty(m_pinned));
    m_wndMin->BuildTitle();
    m_wndMin->Invalidate();
}

// ---- related quotes ----

void CMinView::ShowRelatedQuotes(bool on)
{
    ShowCompanionPanel(on, {kRelatedQuotesType, *m_barStudy, kRelatedQuotes, m_bRelatedShown, m_pRelated}, this,
                       m_ownerFrame, m_symbol, [this] { Layout(); });
}
