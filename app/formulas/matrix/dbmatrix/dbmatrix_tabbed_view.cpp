/*
 * Adapts the shared two-list matrix container to the two-period matrix: it names the list class
 * for both halves, turns the lower one into a member list, and supplies the tabs and the menu of
 * the industry tab. The registration at the end makes the container and its list known to the view
 * manager by type number.
 */
#include "app/formulas/matrix/dbmatrix/dbmatrix_tabbed_view.h"

#include "app/formulas/matrix/dbmatrix/dbmatrix_dialogs.h"
#include "app/formulas/matrix/dbmatrix/dbmatrix_list_view.h"
#include "app/pages/view_manager.h"
#include "platform/winui/menu.h"

#include <boost/serialization/singleton.hpp>

IMPLEMENT_DYNCREATE(CDBMatrixTabbedView, CHSplitterView)

CDBMatrixListView* CDBMatrixTabbedView::GetMatrixList() const { return dynamic_cast<CDBMatrixListView*>(m_upper); }

CDBMatrixListView* CDBMatrixTabbedView::GetMemberList() const { return dynamic_cast<CDBMatrixListView*>(m_lower); }

uint16_t CDBMatrixTabbedView::ListViewType() const { return CDBMatrixListView::kViewType; }

void CDBMatrixTabbedView::PrepareLists(CBaseView*, CBaseView* lower)
{
    // Only the lower list changes mode; the upper one keeps its own way of showing a tab's page.
    if (auto* members = dynamic_cast<CDBMatrixListView*>(lower)) members->SetMemberListMode(true);
}

std::vector<MatrixTab> CDBMatrixTabbedView::MakeTabs() const
{
    // Every tab always: unlike the symbols-by-bars matrix, this strip does not follow the markets.
    return {
        {1, L"重要指数", 1231, true},         {2, L"沪深A股", 1204, false},  {3, L"中小板", 1209, false},
        {4, L"创业板", 1210, false},          {5, L"科创板", 1208, false},   {6, L"ETF", 1206, false},
        {7, L"QEN行业", 1232, true},          {kIndustryTab, L"申万行业▼", 0, true, true},
        {8, L"地区板块", 1211, true},         {9, L"行业板块", 1212, true},  {10, L"概念板块", 1213, true},
        {11, L"统计指数", 1221, true},        {kFuturesTab, L"期货▼", 0, false, true},
        {kSelfBlockTab, L"自选股▼", 0, false, true}, {kCustomBlockTab, L"自定▼", 0, false, true},
    };
}

bool CDBMatrixTabbedView::BuildTabMenu(UINT code, CMenu& menu) const
{
    // The other drop-down tabs get their menus from the shared container.
    if (code != kIndustryTab) return CMatrixTabbedBase::BuildTabMenu(code, menu);
    menu.AppendMenu(MF_STRING, 1236, L"申万行业一级");
    menu.AppendMenu(MF_STRING, 1248, L"申万行业二级");
    return true;
}

void RegisterDBMatrixViews()
{
    auto& views = boost::serialization::singleton<CViewManager>::get_mutable_instance();
    // The number registered here is the one ListViewType returns, so the two have to stay equal
    // for the container to get this list class.
    views.RegisterViewClass(CDBMatrixListView::kViewType, RUNTIME_CLASS(CDBMatrixListView));
    views.RegisterViewClass(CDBMatrixTabbedView::kViewType, RUNTIME_CLASS(CDBMatrixTabbedView));
    RegisterDBMatrixDialogTemplates();
}
