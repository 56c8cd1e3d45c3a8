// The K-line view's page messages: period, ex-rights mode, a formula for a window, an edited
// formula, block changes and the linked time range. Period and ex-rights changes only prepare
// the data objects and set the data-requested flag: the next data request reads the bars.
#include "app/chartviews/ta_view.h"

#include "app/blocks/combo_blocks.h"
#include "app/charts/pane_ta_time.h"
#include "app/charts/ta_study.h"
#include "app/formulas/store/formula_store.h"
#include "base/common/xstr.h"
#include "data/xtadata.h"
#include "data/xtamemory.h"

#include <boost/serialization/singleton.hpp>

#include <algorithm>

namespace {

// Handles changes of period, ex-rights mode, formula, block and linked range. The period and
// ex-rights handlers return early on an unchanged value, store the new one, clear the main data,
// overlays and panes, and then push the visible range out again, so that nothing drawn still rests
// on the old bars. The formula handlers act on panes by formula name and mark the pane's
// calculation as pending. The linked range is the exception to the delayed reading: it reads bars
// at once and then refreshes the panes itself.
template <class T>
T& single() { return boost::serialization::singleton<T>::get_mutable_instance(); }

// The time without its seconds.
qen::xdatetime to_minute(const qen::xdatetime& t)
{
    qen::xdatetime out = t;
    // Integer division drops the remainder: 125 seconds becomes 125 / 60 * 60 = 120.
    out.set_datetime(t.get_time_t() / 60 * 60);
    return out;
}

}  // namespace

void CTAView::OnHistoryType(unsigned short type)
{
    if (type == m_nHisType) return;
    m_nHisType = type;
    m_dataRequested = true;
    // Set before ResetIndexes, whose range update counts these empty slots right of the newest
    // bar.
    m_nRightSpace = 3;
    m_spData->m_nType = type;
    m_spData->Initialize();
    m_spData->Clear();
    SelectPeriodButton();
    for (const auto& overlap : m_spOverlap) {
        overlap->m_nType = type;
        overlap->Clear();
    }
    // Places the window only if there are bars; otherwise first, last and cross stay at -1 until a
    // later range update.
    ResetIndexes();
    LoadDrawings();

    // The formulas hear of the period through their own change message, as an edit would.
    const XMsgSender owner(m_ownerFrame, 0, GetGroupId());
    for (XWTAStudy* pane : m_pStudy) {
        pane->Clear();
        pane->SetHistoryType(type);
        if (const std::string name = pane->GetFormulaName(0); !name.empty() && m_ownerFrame) owner.PostFormulaChanged(name);
    }
    m_wndTime->Clear();
    ResetCross();
    // A tagging's request carries its own period, not the view's, so the old tasks still match and
    // none are removed first.
    AddAllTaggingTasks();
    ApplyVisibleCount();
    ApplyFirstIndex();
    InvalidatePanes();
    if (m_hWnd) InvalidateClient();
}

void CTAView::OnDividenMode(const DividenMode& mode)
{
    if (mode.mode == m_nDivMode && mode.date == m_dateDiv) return;
    // Must run before m_nDivMode and m_dateDiv change: the removal builds its requests from them,
    // and with the new mode it would not match the tasks queued under the old one.
    RemoveAllTaggingTasks();
    m_nDivMode = mode.mode;
    m_dateDiv = mode.date;
    LoadMainDrawings(mode, false);
    m_dataRequested = true;
    m_spData->m_divMode = mode;
    m_spData->Initialize();
    m_spData->Clear();
    for (const auto& overlap : m_spOverlap) {
        overlap->m_divMode = mode;
        overlap->Clear();
    }
    m_pStudy[0]->SetDividenMode(mode);
    for (XWTAStudy* pane : m_pStudy) pane->Clear();
    m_wndTime->Clear();
    AddAllTaggingTasks();
    // Unlike a period change, this one does not reset the indexes, so the panes get the window
    // they had before.
    ApplyVisibleCount();
    ApplyFirstIndex();
    InvalidatePanes();
    if (m_hWnd) InvalidateClient();
}

// Chooses the pane in this order: a main-chart formula goes to pane 0 whatever window is asked
// for; a window from 1 up is used, opening panes as needed (window 4 with 3 shown opens 5);
// otherwise the active indicator pane takes it. With no active pane, or the main one active, it
// goes to the last pane, after making sure there are at least three. An unknown name changes
// nothing.
void CTAView::OnTAFormula(const std::string& name, int window)
{
    TAF_StudyPtr study;
    if (!single<TAF_Manager>().FindStudy(name, study) || !study) return;
    XWTAStudy* target = nullptr;
    int index = 0;
    if (study->flags & kStudyMainChart) {
        index = 0;
    } else if (window >= 1 && window < kMaxPanes) {
        if (m_nCount < window + 1) SetWindowCount(window + 1);
        index = window;
    } else if (!m_pActive || m_pActive == m_pStudy[0]) {
        if (m_nCount < 3) SetWindowCount(3);
        index = m_nCount - 1;
    } else {
        index = static_cast<int>(std::find(m_pStudy.begin(), m_pStudy.end(), m_pActive) - m_pStudy.begin());
    }
    target = m_pStudy[static_cast<size_t>(index)];
    m_pActive = target;
    target->ClearFormula();
    target->SetFormula(name);
    target->ShowFormula(true);
    RepaintPane(target);
    m_bCalcPending[static_cast<size_t>(index)] = true;
    if (UpdateSchemeButtons(false)) Layout();
}

// Installs the formula again wherever the name is in use: shown panes, overlays, cross-period
// taggings, and the main pane's tagging and quant formulas. These roles are tested separately, as
// one name may fill several.
void CTAView::ReloadFormula(const std::string& name)
{
    for (XWTAStudy* pane : m_vecShown) {
        if (pane->GetFormulaName(0) == name) {
            pane->ClearFormula();
            pane->SetFormula(name);
        }
        if (pane->HasOverlayFormula(name)) {
            // Overlays are put back in their order, the edited one among them.
            std::vector<std::string> overlays;
            // The names are copied out first, because clearing the overlays would lose the list.
            pane->GetOverlayFormulaNames(overlays);
            pane->ClearOverlayFormulas();
            for (const std::string& overlay : overlays) pane->AddOverlayFormula(overlay);
        }
        RepaintPane(pane);
    }
    if (UpdateSchemeButtons(false)) Layout();
    for (size_t i = 0; i < m_vecTaggingStudy.size(); ++i)
        if (m_vecTaggingStudy[i] == name) AddTaggingTask(m_vecTaggingHisType[i], name);

    XWTAStudy* main = m_pStudy[0];
    // Runs only when the main pane accepts the formula again.
    const auto shown = [&] {
        main->ShowFormula(true);
        RepaintPane(main);
        m_bCalcPending[0] = true;
    };
    if (main->GetTaggingName() == name) {
        main->ClearTagging();
        if (main->SetTaggingFormula(name)) shown();
    }
    if (main->GetQuantName() == name) {
        main->ClearQuant();
        if (main->SetQuantFormula(name)) shown();
    }
}

// Both times are cut to the minute before comparing, so a message that differs only in seconds
// ends here.
void CTAView::OnLinkRange(unsigned short, const qen::xdatetime& from, const qen::xdatetime& to)
{
    if (!m_bLinkage || from.isempty() || to.isempty()) return;
    const qen::xdatetime start = to_minute(from), end = to_minute(to);
    if (start == m_dtLinkFrom && end == m_dtLinkTo) return;
    // Reads only when the start lies earlier than the last linked one, or on the first range; a
    // later start is already covered by the bars read before.
    if (m_dtLinkFrom.isempty() || m_dtLinkFrom > start) {
        m_spData->ReadHistoryDataByDate(start.get_date(), 1);
        for (int k = 0; k < std::min(m_nOverlapCount, kMaxOverlaps); ++k)
            m_spOverlap[static_cast<size_t>(k)]->ReadHistoryDataByDate(start.get_date(), 1);
    }
    // Stored before UpdateVisibleRange, which in linkage takes the window from these two times and
    // ignores its mode.
    m_dtLinkFrom = start;
    m_dtLinkTo = end;
    m_spMemory->ReadMemoryData(0);
    UpdateVisibleRange(2);
    RefreshData();
    ResetPaneOutputs();
    if (m_spData->GetSize() > 0)
        for (int k = 0; k < std::min(m_nOverlapCount, kMaxOverlaps); ++k) ApplyOverlapData(k);
}

void CTAView::OnBlockChanged(const block_info& block)
{
    // Block names are held in GBK while these literals are UTF-8, so they are converted before the
    // comparison.
    if (block.category == XStr::UTF82GBK("自选股")) UpdateSelfSelectButton();
    if (block.category == XStr::UTF82GBK("自定义组合商品") && GetComboIndexSymbol(block.name) == m_symbol)
        OnHistoryData(m_symbol, m_nHisType);
}
