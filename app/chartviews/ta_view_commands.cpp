// The K-line view's commands: the drawing-tool palette's commands, the view command range it
// routes to its operations, formula stepping and the messages without a slot of their own.
#include "app/chartviews/ta_view.h"

#include "app/charts/draw_manager.h"
#include "app/charts/draw_tool_dlg.h"
#include "app/charts/ta_study.h"
#include "app/formulas/store/formula_store.h"
#include "app/pages/page_owner.h"
#include "platform/winui/winctrl.h"

#include <boost/serialization/singleton.hpp>

#include <algorithm>

namespace {

template <class T>
T& single() { return boost::serialization::singleton<T>::get_mutable_instance(); }

// The drawing tool each palette command 6001 to 6031 selects; -1 where the command does more.
constexpr int kToolOfCommand[] = {
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,  // 6001 to 6013
    13, 14, 16, 15, 17, 18, 19,                          // 6014 to 6020
    -1, 21, 22, -1, -1, 24, -1, 25, 26, 27, 28,          // 6021 to 6031
};
constexpr UINT kFirstToolCommand = 6001, kLastToolCommand = 6031;

}  // namespace

int CTAView::OnToolCommand(UINT id)
{
    if (id < kFirstToolCommand || id > kLastToolCommand) return 0;
    int tool = kToolOfCommand[id - kFirstToolCommand];
    switch (id) {
        case 6021:
            tool = m_pActive ? 20 : 0;
            if (m_pActive) ClearSymbolDrawings();
            break;
        case 6024:
            // Hiding the drawings needs the palette (its tool buttons follow the state).
            if (!m_pDrawToolDlg || !m_pDrawToolDlg->GetSafeHwnd()) return 1;
            m_pStudy[0]->ShowDrawings(!m_pStudy[0]->IsDrawingsShown());
            m_pDrawToolDlg->EnableTools(m_pStudy[0]->IsDrawingsShown());
            RepaintPane(m_pStudy[0]);
            tool = 23;
            break;
        case 6025:
            m_pStudy[0]->SetKeepPen(!m_pStudy[0]->IsKeepPen());
            RepaintPane(m_pStudy[0]);
            tool = 0;
            break;
        case 6027:
            HideDrawToolDlg();
            return 1;
        default: break;
    }
    for (XWTAStudy* pane : m_pStudy) pane->SetDrawTool(tool);
    return 1;
}

void CTAView::ClearSymbolDrawings()
{
    if (MessageBox(L"您要删除当前品种的所有画线吗？", L"删除所有画线", MB_OKCANCEL) != IDOK) return;
    const std::string formula = m_pActive == m_pStudy[0] ? std::string() : m_pActive->GetFormulaName(0);
    auto& store = single<XDrawManager>();
    std::shared_ptr<XDrawData> set;
    if (store.GetDrawData(m_symbol, m_nHisType, set, formula) && set) set->Clear();
    // The set every symbol shows ("AnySymbol") is not the current symbol's: it stays.
    if (store.GetDrawData(m_symbol, set) && set) set->Clear();
    m_pActive->ClearDrawRecords();
    m_pActive->ClearDrawStyles();
    RepaintPane(m_pActive);
    if (CPageOwner* owner = PageOwnerOf(m_ownerFrame)) owner->BroadcastShowStudy(m_symbol, m_nHisType, formula);
}

void CTAView::StepFormula(int step)
{
    if (!m_pActive) return;
    const bool main = m_pActive == m_pStudy[0];
    std::vector<TAF_StudyPtr> list;
    single<TAF_Manager>().GetStudiesByFlags(main ? 1 : 2, list);
    const std::string current = m_pActive->GetFormulaName(0);
    const auto it = std::find_if(list.begin(), list.end(), [&](const TAF_StudyPtr& s) { return s && s->name == current; });
    if (it == list.end()) return;
    const int count = static_cast<int>(list.size());
    const int next = (static_cast<int>(it - list.begin()) + step + count) % count;
    if (!m_pActive->SetFormula(list[static_cast<size_t>(next)]->name)) return;
    m_pActive->ShowFormula(true);
    RepaintPane(m_pActive);
    const auto index = std::find(m_pStudy.begin(), m_pStudy.end(), m_pActive) - m_pStudy.begin();
    m_bCalcPending[static_cast<size_t>(index)] = true;
}

int CTAView::OnCommandRange(UINT id)
{
    if (id >= 6181 && id <= 6192) {
        SetWindowCount(static_cast<int>(id) - 6180);
        return 1;
    }
    switch (id) {
        case 6119: ZoomOut(); return 1;
        case 6120: ZoomIn(); return 1;
        case 6111: ShowRegionStats(); return 1;
        case 6112: GotoDate(); return 1;
        case 6197: ShowXdrDlg(); return 1;
        case 6198: EditDrawing(); return 1;
        case 6199: OnKeyDelete(); return 1;
        default: return 0;
    }
}
