#include "app/formulas/matrix/dbmatrix/dbmatrix_tabbed_view.h"

#include "app/charts/chart_color.h"
#include "app/charts/chart_fonts.h"
#include "app/config/config_xml.h"
#include "app/formulas/matrix/dbmatrix/dbmatrix_dialogs.h"
#include "app/formulas/matrix/dbmatrix/dbmatrix_list_view.h"
#include "app/pages/view_manager.h"
#include "app/shell/block_menus.h"
#include "app/shell/shell_messages.h"
#include "app/shell/xmessage.h"
#include "base/common/xstr.h"
#include "platform/winui/menu.h"

#include <boost/property_tree/ptree.hpp>
#include <boost/serialization/singleton.hpp>

#include <algorithm>
#include <cstdio>

IMPLEMENT_DYNCREATE(CDBMatrixTabbedView, CHSplitterView)

namespace {

template <class T>
T& single() { return boost::serialization::singleton<T>::get_mutable_instance(); }

struct Tab {
    int id;
    const wchar_t* text;
    uint32_t page;  // 0: chosen from the tab's menu
    bool lower;     // the constituents view is shown
    bool drop_down;
};
constexpr Tab kTabs[] = {
    {1, L"重要指数", 1231, true, false},   {2, L"沪深A股", 1204, false, false}, {3, L"中小板", 1209, false, false},
    {4, L"创业板", 1210, false, false},     {5, L"科创板", 1208, false, false},  {6, L"ETF", 1206, false, false},
    {7, L"QEN行业", 1232, true, false},     {15, L"申万行业▼", 0, true, true},  {8, L"地区板块", 1211, true, false},
    {9, L"行业板块", 1212, true, false},    {10, L"概念板块", 1213, true, false}, {11, L"统计指数", 1221, true, false},
    {12, L"期货▼", 0, false, true},         {13, L"自选股▼", 0, false, true},    {14, L"自定▼", 0, false, true},
};
const Tab* find_tab(int id)
{
    for (const Tab& t : kTabs)
        if (t.id == id) return &t;
    return nullptr;
}

constexpr int kRefreshCode = 23;
constexpr double kMinRatio = 0.1, kMaxRatio = 0.9;

}  // namespace

CDBMatrixTabbedView::CDBMatrixTabbedView() = default;

CDBMatrixTabbedView::~CDBMatrixTabbedView() = default;

int CDBMatrixTabbedView::OnCreate(LPCREATESTRUCT cs)
{
    if (CHSplitterView::OnCreate(cs) == -1) return -1;
    // Strip style: dividers only.
    if (m_tabs.Create(CRect(0, 0, 0, 0), this, kTabsId, WS_CHILD | WS_VISIBLE | TPS_DIVIDER)) {
        if (CFont* font = XGetFont(1)) m_tabs.SetFont(font, TRUE);
        StyleTabs();
    }
    std::string name;
    m_upper = dynamic_cast<CDBMatrixListView*>(
        single<CViewManager>().CreateView(name, CDBMatrixListView::kViewType, this, m_ownerFrame, nullptr));
    if (m_upper) m_children.push_back(m_upper);
    name.clear();
    m_lower = dynamic_cast<CDBMatrixListView*>(
        single<CViewManager>().CreateView(name, CDBMatrixListView::kViewType, this, m_ownerFrame, nullptr));
    if (m_lower) m_lower->SetMemberListMode(true);
    if (m_tabs.m_hWnd) {
        for (const Tab& t : kTabs) m_tabs.AddButtonEx(static_cast<UINT>(t.id), t.text, -1, t.drop_down);
        m_tabs.SetSelectedIndex(0);
    }
    return 0;
}

void CDBMatrixTabbedView::OnDestroy()
{
    for (CBaseView* view : {static_cast<CBaseView*>(m_upper), static_cast<CBaseView*>(m_lower)})
        if (view) single<CViewManager>().ReleaseView(view);
    m_children.clear();
    m_upper = m_lower = nullptr;
    CHSplitterView::OnDestroy();
}

void CDBMatrixTabbedView::StyleTabs()
{
    if (!m_tabs.m_hWnd) return;
    m_tabs.SetBorderWidth(1);
    m_tabs.SetDividerWidth(1);
    m_tabs.EnableActiveTextShadow(FALSE);
    m_tabs.EnableInactiveTextShadow(FALSE);
    m_tabs.SetHorzPadWidthOfButtonText(6, 6);
    m_tabs.SizeToContent();
    m_tabs.SetBackgroundColor(XGetColor(74));
    m_tabs.SetBorderColor(XGetColor(1));
    m_tabs.SetActiveTextColor(XGetColor(75));
    m_tabs.SetActiveTextHoverColor(XGetColor(76));
    m_tabs.SetActiveTextShadowColor(XGetColor(77));
    m_tabs.SetInactiveTextColor(XGetColor(78));
    m_tabs.SetInactiveTextHoverColor(XGetColor(79));
    m_tabs.SetInactiveTextShadowColor(XGetColor(80));
    m_tabs.SetDownBackgroundColor(XGetColor(81));
    m_tabs.SetArrowTagColor(XGetColor(82));
    m_tabs.SetArrowTagHoverColor(XGetColor(83));
    m_tabs.SetArrowTagDisabledColor(XGetColor(84));
    m_tabs.Invalidate(TRUE);
    m_tabs.UpdateWindow();
}

void CDBMatrixTabbedView::Redraw()
{
    StyleTabs();
    InvalidateClient();
}

bool CDBMatrixTabbedView::IsLowerShown() const
{
    return std::find(m_children.begin(), m_children.end(), m_lower) != m_children.end();
}

void CDBMatrixTabbedView::ShowLower(bool show)
{
    if (!m_lower || !m_lower->m_hWnd) return;
    m_children.assign({m_upper});
    if (show) {
        m_lower->ShowWindow(SW_SHOW);
        m_lower->Activate();
        m_children.push_back(m_lower);
    } else {
        m_lower->ShowWindow(SW_HIDE);
        m_lower->Deactivate();
    }
    RecalcLayout();
}

void CDBMatrixTabbedView::SelectTab(int tab)
{
    if (tab == m_currentTab) return;
    const Tab* t = find_tab(tab);
    if (t && t->page != 0 && m_upper) XMsgSender(m_upper).PostCommand(t->page);
    ShowLower(t && t->lower);
    m_currentTab = tab;
}

bool CDBMatrixTabbedView::BuildTabMenu(int tab, CMenu& menu) const
{
    menu.CreatePopupMenu();
    switch (tab) {
        case 15:
            menu.AppendMenu(MF_STRING, 1236, L"申万行业一级");
            menu.AppendMenu(MF_STRING, 1248, L"申万行业二级");
            return true;
        case 12: {
            const std::pair<UINT, const wchar_t*> entries[] = {{1222, L"上海期货"}, {1223, L"大商所"}, {1224, L"郑商所"},
                                                               {1225, L"中金所"},   {1226, L"能源中心"}, {1247, L"广州期货"}};
            for (const auto& [id, text] : entries) menu.AppendMenu(MF_STRING, id, text);
            menu.AppendMenu(MF_SEPARATOR);
            menu.AppendMenu(MF_STRING, 1228, L"期货连续");
            menu.AppendMenu(MF_STRING, 1229, L"主力合约");
            menu.AppendMenu(MF_STRING, 1230, L"期货指数");
            return true;
        }
        case 13: AppendCategoryBlockMenu(XStr::UTF82GBK("自选股"), &menu); return true;
        case 14: AppendCategoryBlockMenu(XStr::UTF82GBK("自选板块"), &menu); return true;
        default: return false;
    }
}

void CDBMatrixTabbedView::OnDropDown(tagTPPOPUPNOTIFY& note)
{
    const int tab = static_cast<int>(note.info.nCmdId);
    CMenu menu;
    if (!BuildTabMenu(tab, menu)) return;
    CPoint at(note.rcButton.left, note.rcButton.top);
    m_tabs.ClientToScreen(&at);
    const UINT chosen = static_cast<UINT>(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_BOTTOMALIGN | TPM_LEFTALIGN, at.x, at.y, this));
    if (chosen == 0) return;
    if (tab == 15) ShowLower(true);
    else if (IsLowerShown()) ShowLower(false);
    m_tabs.SetSelectedCmdId(static_cast<UINT>(tab));
    m_currentTab = tab;
    if (m_upper) XMsgSender(m_upper).PostCommand(chosen);
}

BOOL CDBMatrixTabbedView::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result)
{
    auto* header = reinterpret_cast<NMHDR*>(lp);
    if (!header || header->idFrom != kTabsId) return CHSplitterView::OnNotify(wp, lp, result);
    if (header->code == TPN_SELCHANGE) {
        const auto* note = reinterpret_cast<const tagTPNOTIFY*>(lp);
        if (note->nAction == 1) SelectTab(static_cast<int>(note->info.nCmdId));
    } else if (header->code == TPN_POPUP) {
        OnDropDown(*reinterpret_cast<tagTPPOPUPNOTIFY*>(lp));
    }
    if (result) *result = 0;
    return TRUE;
}

// ---- layout and split ----

void CDBMatrixTabbedView::RecalcLayout()
{
    CBaseView::RecalcLayout();
    CRect client;
    GetClientRect(&client);
    CRect area = client;
    if (m_tabs.m_hWnd && m_tabs.IsWindowVisible()) {
        area.bottom = client.bottom - kTabsHeight;
        m_tabs.MoveWindow(client.left, area.bottom, client.Width(), kTabsHeight);
    }
    m_paneRects.clear();
    if (IsLowerShown()) {
        const int split = area.top + static_cast<int>(area.Height() * m_ratio);
        m_paneRects.push_back(CRect(area.left, area.top, area.right, split));
        m_paneRects.push_back(CRect(area.left, split, area.right, area.bottom));
    } else {
        m_paneRects.push_back(area);
    }
    if (m_upper && m_upper->m_hWnd) m_upper->MoveWindow(&m_paneRects[0]);
    if (m_paneRects.size() > 1 && m_lower && m_lower->m_hWnd) m_lower->MoveWindow(&m_paneRects[1]);
}

void CDBMatrixTabbedView::StopTracking(bool apply)
{
    CHSplitterView::StopTracking(apply);
    if (!apply || m_paneRects.size() < 2) return;
    const int area = m_paneRects[1].bottom - m_paneRects[0].top;
    if (area <= 0) return;
    const double ratio = static_cast<double>(m_paneRects[0].Height()) / area;
    if (ratio >= kMinRatio && ratio <= kMaxRatio) m_ratio = ratio;
    RecalcLayout();
}

void CDBMatrixTabbedView::OnSize(UINT type, int cx, int cy)
{
    CHSplitterView::OnSize(type, cx, cy);
    RecalcLayout();
}

// ---- messages and life cycle ----

void CDBMatrixTabbedView::OnMessage(XMessage* msg)
{
    if (!msg) return;
    if (msg->GetCode() == kRefreshCode) OnSkinChanged();
    for (CBaseView* child : m_children) {
        if (!child || !child->GetSafeHwnd()) continue;
        // The child releases this reference once it has handled the message.
        msg->AddRef();
        if (!child->PostMessage(QEN_XWM_XMESSAGE, 0, reinterpret_cast<LPARAM>(msg))) msg->Release();
    }
}

void CDBMatrixTabbedView::Activate()
{
    for (CBaseView* child : m_children)
        if (child && child->GetSafeHwnd()) child->Activate();
    RecalcLayout();
    XMsgSender(this).PostRefresh();
}

void CDBMatrixTabbedView::Deactivate()
{
    for (CBaseView* child : m_children)
        if (child && child->GetSafeHwnd()) child->Deactivate();
}

void CDBMatrixTabbedView::OnActivateView(BOOL activate, CView* activate_view, CView* deactive_view)
{
    CHSplitterView::OnActivateView(activate, activate_view, deactive_view);
    if (activate && activate_view == this && m_upper && m_upper->GetSafeHwnd())
        if (auto* frame = dynamic_cast<CFrameWnd*>(m_ownerFrame)) frame->SetActiveView(m_upper);
}

// ---- settings ----

bool CDBMatrixTabbedView::LoadSettings(const SettingsNode& node)
{
    if (node.empty()) return true;
    if (config_xml::number_attribute<int>(node, "ViewType", 0) != kViewType) return false;
    m_ratio = node.get<double>("<xmlattr>.HRatio", kDefaultRatio);
    if (const auto upper = node.get_child_optional("MatrixListView"); upper && m_upper) m_upper->LoadSettings(*upper);
    if (const auto lower = node.get_child_optional("MemberListView"); lower && m_lower) m_lower->LoadSettings(*lower);
    RecalcLayout();
    return true;
}

bool CDBMatrixTabbedView::SaveSettings(SettingsNode& node)
{
    node.put("<xmlattr>.ViewType", kViewType);
    char ratio[32];
    std::snprintf(ratio, sizeof ratio, "%.16g", m_ratio);
    node.put("<xmlattr>.HRatio", std::string(ratio));
    if (m_upper) {
        SettingsNode upper;
        m_upper->SaveSettings(upper);
        node.put_child("MatrixListView", upper);
    }
    if (m_lower) {
        SettingsNode lower;
        m_lower->SaveSettings(lower);
        node.put_child("MemberListView", lower);
    }
    return true;
}

void RegisterDBMatrixViews()
{
    auto& views = single<CViewManager>();
    views.RegisterViewClass(CDBMatrixListView::kViewType, RUNTIME_CLASS(CDBMatrixListView));
    views.RegisterViewClass(CDBMatrixTabbedView::kViewType, RUNTIME_CLASS(CDBMatrixTabbedView));
    RegisterDBMatrixDialogTemplates();
}
