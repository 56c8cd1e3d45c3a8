/*
 * Supplies the tab set, list modes and saved work mode for a tabbed pair of matrix lists.
 * m_workMode drives both the choice of the first index tab in MakeTabs and the sorting in
 * UpdateSortMode, so a change of mode needs the tabs built again.
 */
#include "app/formulas/matrix/matrix_tabbed_view.h"

#include "app/config/config_xml.h"
#include "app/formulas/matrix/matrix_list_view.h"
#include "dmc/QuoApi.h"

#include <boost/property_tree/ptree.hpp>

#include <algorithm>

// CMatrixTabbedBase declares no MFC runtime class, so the chain names CHSplitterView directly.
IMPLEMENT_DYNCREATE(CMatrixTabbedView, CHSplitterView)

namespace {

// A mask tested with &: a work mode of 3 has it set, 1 does not.
constexpr int kOwnIndexBit = 2;

}  // namespace

CMatrixListView* CMatrixTabbedView::GetMatrixList() const { return dynamic_cast<CMatrixListView*>(m_upper); }

CMatrixListView* CMatrixTabbedView::GetMemberList() const { return dynamic_cast<CMatrixListView*>(m_lower); }

bool CMatrixTabbedView::ShowsMemberList(UINT code)
{
    // These are tab codes, not page commands. A new tab whose page lists indexes must be added
    // here, or the lower list stays hidden for it.
    static constexpr UINT kIndexTabs[] = {1, 7, 8, 9, 10, 11, 15, kOwnIndexTab};
    return std::find(std::begin(kIndexTabs), std::end(kIndexTabs), code) != std::end(kIndexTabs);
}

void CMatrixTabbedView::UpdateSortMode(UINT code)
{
    // The own index category lists a fixed set: it is never sorted.
    const bool sorting = code != kOwnIndexTab && ShowsMemberList(code) && (m_workMode & kOwnIndexBit) != 0;
    // With the bit set, tab 7 turns sorting on and tab 2 turns it off; without the bit every tab
    // turns it off.
    if (CMatrixListView* list = GetMatrixList()) list->SetSorting(sorting);
}

void CMatrixTabbedView::PrepareLists(CBaseView* upper, CBaseView* lower)
{
    if (auto* list = dynamic_cast<CMatrixListView*>(upper)) list->SetExpandable(true);
    if (auto* members = dynamic_cast<CMatrixListView*>(lower)) members->SetMemberMode(true);
}

std::vector<MatrixTab> CMatrixTabbedView::MakeTabs() const
{
    std::vector<MatrixTab> tabs;
    auto add = [&](UINT code, const wchar_t* caption, UINT page, bool drop_down = false) {
        tabs.push_back({code, caption, page, ShowsMemberList(code), drop_down});
    };
    // Tabs depend on which markets exist, but the two block tabs at the end are unconditional, so
    // the set is never empty.
    if (QuoApi::MarketExist(2)) {
        if (m_workMode & kOwnIndexBit) add(kOwnIndexTab, L"QEN指数", 1243);
        else add(1, L"重要指数", 1231);
        add(2, L"沪深A股", 1204);
        add(3, L"中小板", 1209);
        add(4, L"创业板", 1210);
        add(5, L"科创板", 1208);
        add(6, L"ETF", 1206);
        add(7, L"QEN行业", 1232);
        add(15, L"申万行业", 1236);
        add(8, L"地区板块", 1211);
        add(9, L"行业板块", 1212);
        add(10, L"概念板块", 1213);
        add(11, L"统计指数", 1221);
    }
    if (QuoApi::MarketExist(5)) add(kFuturesTab, L"期货▼", 0, true);
    if (QuoApi::MarketExist(16)) add(16, L"数字货币", 1242);
    add(kSelfBlockTab, L"自选股▼", 0, true);
    add(kCustomBlockTab, L"自定▼", 0, true);
    return tabs;
}

void CMatrixTabbedView::LoadOwnSettings(const SettingsNode& node)
{
    m_workMode = config_xml::number_attribute<int32_t>(node, "WorkMode", 0);
}

void CMatrixTabbedView::SaveOwnSettings(SettingsNode& node)
{
    // The whole number is written, so bits this code does not test survive a load and save.
    config_xml::set_attribute(node, "WorkMode", config_xml::format_int(m_workMode));
}
