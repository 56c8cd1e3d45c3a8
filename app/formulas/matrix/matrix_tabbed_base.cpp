/*
 * Runs a bottom strip of tabs over two stacked lists and turns strip notifications into commands
 * posted to the upper list. OnCreate makes the strip, then both lists, then the tabs, so the first
 * selection already has a list to load. m_shown is the shared state: it decides which lists are
 * activated and sent messages and whether there is a split, and ShowLowerView adds the lower list
 * to it or takes it out. RecalcLayout turns m_ratio into m_paneRects, and StopTracking reads those
 * rectangles back into m_ratio after a drag.
 */
#include "app/formulas/matrix/matrix_tabbed_base.h"

#include "app/config/config_xml.h"
#include "app/lists/blocks/list_tab_style.h"
#include "app/pages/view_manager.h"
#include "app/shell/block_menus.h"
#include "base/common/xstr.h"
#include "platform/winui/menu.h"

#include <boost/property_tree/ptree.hpp>
#include <boost/serialization/singleton.hpp>

#include <algorithm>

namespace {

// LoadSettings and SaveSettings share these keys; renaming one leaves the list settings in saved
// layouts unread.
constexpr const char* kUpperSettings = "MatrixListView";
constexpr const char* kLowerSettings = "MemberListView";

CViewManager& view_factory() { return boost::serialization::singleton<CViewManager>::get_mutable_instance(); }

bool has_window(const CBaseView* view) { return view && view->m_hWnd; }

// The item ids are page commands: OnTabDropDown posts the picked one unchanged to the upper list,
// so picking 主力合约 posts 1229.
void append_futures_menu(CMenu& menu)
{
    static constexpr std::pair<UINT, const wchar_t*> kExchanges[] = {
        {1222, L"上海期货"}, {1223, L"大商所"}, {1224, L"郑商所"}, {1225, L"中金所"}, {1226, L"能源中心"}, {1247, L"广州期货"}};
    static constexpr std::pair<UINT, const wchar_t*> kSeries[] = {{1228, L"期货连续"}, {1229, L"主力合约"}, {1230, L"期货指数"}};
    for (const auto& [id, text] : kExchanges) menu.AppendMenu(MF_STRING, id, text);
    // The cast selects the text overload of AppendMenu; a bare nullptr would also match the bitmap
    // one.
    menu.AppendMenu(MF_SEPARATOR, 0, static_cast<LPCTSTR>(nullptr));
    for (const auto& [id, text] : kSeries) menu.AppendMenu(MF_STRING, id, text);
}

}  // namespace

CMatrixTabbedBase::CMatrixTabbedBase() = default;

CMatrixTabbedBase::~CMatrixTabbedBase() = default;

// Shown means being listed in m_shown, not being visible on screen, so the answer stays the same
// while the whole container is hidden.
bool CMatrixTabbedBase::IsLowerShown() const
{
    return std::find(m_shown.begin(), m_shown.end(), m_lower) != m_shown.end() && m_lower;
}

// ---- creation and destruction ----

int CMatrixTabbedBase::OnCreate(LPCREATESTRUCT cs)
{
    if (CHSplitterView::OnCreate(cs) == -1) return -1;
    if (m_strip.Create(CRect(0, 0, 0, 0), this, kStripId, WS_CHILD)) {
        m_strip.ShowWindow(SW_SHOW);
        StyleStrip();
    }
    std::string upper_name, lower_name;
    m_upper = view_factory().CreateView(upper_name, ListViewType(), this, GetOwnerFrame(), nullptr);
    m_lower = view_factory().CreateView(lower_name, ListViewType(), this, GetOwnerFrame(), nullptr);
    // The lower list waits hidden until a tab of indexes shows it.
    if (has_window(m_lower)) m_lower->ShowWindow(SW_HIDE);
    m_shown.clear();
    if (m_upper) m_shown.push_back(m_upper);
    // The lists must be in their modes before BuildTabs, because selecting the first tab there
    // posts a page command to the upper list.
    PrepareLists(m_upper, m_lower);
    BuildTabs();
    return 0;
}

void CMatrixTabbedBase::OnDestroy()
{
    // The lists go with the container. Parked by the factory for reuse instead, they would move
    // under a main frame that may itself be going.
    for (CBaseView* list : {m_upper, m_lower})
        if (has_window(list)) list->DestroyWindow();
    // Cleared before the base class runs, so whatever it calls back finds no list instead of a
    // destroyed one.
    m_upper = m_lower = nullptr;
    m_shown.clear();
    CHSplitterView::OnDestroy();
}

// ---- tabs ----

void CMatrixTabbedBase::BuildTabs()
{
    m_tabs = MakeTabs();
    if (!m_strip.m_hWnd) return;
    m_strip.DeleteAllButton();
    for (const MatrixTab& tab : m_tabs) m_strip.AddButtonEx(tab.code, tab.caption, -1, tab.dropDown ? TRUE : FALSE);
    m_strip.SizeToContent();
    // Nothing is current, so the first tab always loads (the strip reports it with code 1).
    m_currentTab = 0;
    if (!m_tabs.empty()) m_strip.SetSelectedIndex(0, TRUE);
    RecalcLayout();
}

// The pointer goes into m_tabs and dies when BuildTabs replaces that vector, so callers copy what
// they need before calling out.
const MatrixTab* CMatrixTabbedBase::FindTab(UINT code) const
{
    const auto tab = std::find_if(m_tabs.begin(), m_tabs.end(), [code](const MatrixTab& t) { return t.code == code; });
    return tab == m_tabs.end() ? nullptr : &*tab;
}

BOOL CMatrixTabbedBase::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lp);
    // For WM_NOTIFY, wp holds the sender's control id; notifications from anything but the strip
    // go to the splitter.
    if (static_cast<UINT>(wp) != kStripId || !header) return CHSplitterView::OnNotify(wp, lp, result);
    if (header->code == TPN_SELCHANGE) {
        const auto* note = reinterpret_cast<const tagTPNOTIFY*>(lp);
        if (note->nAction == 1) OnTabSelected(note->info.nCmdId);
    } else if (header->code == TPN_POPUP) {
        const auto* note = reinterpret_cast<const tagTPPOPUPNOTIFY*>(lp);
        OnTabDropDown(note->info.nCmdId, note->rcButton);
    }
    *result = 0;
    return TRUE;
}

void CMatrixTabbedBase::OnTabSelected(UINT code)
{
    if (code == m_currentTab) return;
    const MatrixTab* tab = FindTab(code);
    if (!tab) return;
    // Copied first because OnTabChosen is virtual and may lead to new tabs, after which `tab`
    // would dangle. During that call m_currentTab still names the previous tab.
    const bool shows_members = tab->showsMembers;
    const UINT page = tab->page;
    OnTabChosen(code);
    if (page != 0 && m_upper) XMsgSender(m_upper).PostCommand(page);
    ShowLowerView(shows_members);
    m_currentTab = code;
}

void CMatrixTabbedBase::OnTabDropDown(UINT code, const RECT& button)
{
    const MatrixTab* tab = FindTab(code);
    if (!tab) return;
    const bool shows_members = tab->showsMembers;
    CMenu menu;
    if (!menu.CreatePopupMenu() || !BuildTabMenu(code, menu)) return;
    // The strip lies along the bottom edge, so the menu's bottom is aligned with the button's top
    // and it opens upwards.
    CPoint at(button.left, button.top);
    m_strip.ClientToScreen(&at);
    // TPM_RETURNCMD hands the picked id back here instead of sending WM_COMMAND. Zero means the
    // menu was dismissed, and the tab, the page and the lower list then stay as they were.
    const UINT chosen = static_cast<UINT>(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_BOTTOMALIGN, at.x, at.y, this));
    if (chosen == 0) return;
    ShowLowerView(shows_members);
    m_strip.SetSelectedCmdId(code);
    m_currentTab = code;
    OnTabChosen(code);
    if (m_upper) XMsgSender(m_upper).PostCommand(chosen);
}

bool CMatrixTabbedBase::BuildTabMenu(UINT code, CMenu& menu) const
{
    switch (code) {
        case kFuturesTab: append_futures_menu(menu); return true;
        case kSelfBlockTab: AppendCategoryBlockMenu(XStr::UTF82GBK("自选股"), &menu); return true;
        case kCustomBlockTab: AppendCategoryBlockMenu(XStr::UTF82GBK("自选板块"), &menu); return true;
        // False makes OnTabDropDown return before it tracks a menu or changes any state.
        default: return false;
    }
}

// The window state and m_shown change together, as IsLowerShown, the layout and message delivery
// rely on the vector. The lower list is appended, which keeps the upper one in front.
void CMatrixTabbedBase::ShowLowerView(bool show)
{
    if (m_lower && show != IsLowerShown()) {
        if (show) {
            if (has_window(m_lower)) {
                m_lower->ShowWindow(SW_SHOW);
                m_lower->Activate();
            }
            m_shown.push_back(m_lower);
        } else {
            if (has_window(m_lower)) {
                m_lower->ShowWindow(SW_HIDE);
                m_lower->Deactivate();
            }
            std::erase(m_shown, m_lower);
        }
    }
    RecalcLayout();
}

// ---- layout and look ----

void CMatrixTabbedBase::RecalcLayout()
{
    if (!m_hWnd) return;
    CRect client;
    GetClientRect(&client);
    m_rcClient = client;
    CRect area = client;
    if (m_strip.m_hWnd && m_strip.IsWindowVisible()) {
        // In a window lower than the strip the list area becomes empty instead of negative, and
        // the strip gets what height there is.
        area.bottom = std::max(client.top, client.bottom - kStripHeight);
        m_strip.MoveWindow(client.left, area.bottom, client.Width(), client.bottom - area.bottom);
    }
    m_paneRects.clear();
    if (!has_window(m_upper)) return;
    const bool lower_shown = IsLowerShown() && has_window(m_lower);
    CRect upper = area;
    if (lower_shown) upper.bottom = area.top + static_cast<int>(area.Height() * m_ratio);
    m_upper->MoveWindow(upper);
    m_paneRects.push_back(upper);
    if (lower_shown) {
        // Starts at the upper list's rounded bottom, so the cut fraction leaves no gap between the
        // two.
        const CRect lower(area.left, upper.bottom, area.right, area.bottom);
        m_lower->MoveWindow(lower);
        m_paneRects.push_back(lower);
    }
}

void CMatrixTabbedBase::StopTracking(bool apply)
{
    CHSplitterView::StopTracking(apply);
    // Fewer than two rectangles means the last layout had no split, so there is no ratio to
    // derive.
    if (!apply || m_paneRects.size() < 2) return;
    const int area_height = m_paneRects.back().bottom - m_paneRects.front().top;
    if (area_height <= 0) return;
    const double ratio = static_cast<double>(m_paneRects.front().Height()) / area_height;
    // An upper pane of 189 in an area of 378 stores 0.5. One of 20 gives about 0.05 and is
    // dropped, so the next RecalcLayout returns to the former split.
    if (ratio >= kMinRatio && ratio <= kMaxRatio) m_ratio = ratio;
}

void CMatrixTabbedBase::StyleStrip()
{
    ApplyListTabStyle(m_strip, kTabTextMargin, TPS_DIVIDER);
    m_strip.SizeToContent();
    m_strip.RedrawWindow();
}

void CMatrixTabbedBase::Redraw()
{
    if (m_strip.m_hWnd) StyleStrip();
    InvalidateClient();
}

// ---- activation and messages ----

void CMatrixTabbedBase::Activate()
{
    // Not the base view's activation: the container registers nothing itself.
    for (CBaseView* view : m_shown)
        if (has_window(view)) view->Activate();
    RecalcLayout();
    XMsgSender(this).PostRefresh();
}

void CMatrixTabbedBase::Deactivate()
{
    // A hidden lower list is skipped here, since ShowLowerView deactivated it when hiding it.
    for (CBaseView* view : m_shown)
        if (has_window(view)) view->Deactivate();
}

void CMatrixTabbedBase::OnActivateView(BOOL activate, CView* activate_view, CView* deactive_view)
{
    CHSplitterView::OnActivateView(activate, activate_view, deactive_view);
    if (!activate || !has_window(m_upper)) return;
    // Passes the frame's active view on to the upper list, so that commands the frame routes to
    // its active view reach a list and not this container.
    if (auto* frame = dynamic_cast<CFrameWnd*>(GetOwnerFrame())) frame->SetActiveView(m_upper, TRUE);
}

void CMatrixTabbedBase::OnMessage(XMessage* msg)
{
    if (!msg) return;
    // The container handles this code for itself and still forwards the message to the lists
    // below.
    if (msg->GetCode() == 23) CBaseView::OnSkinChanged();
    // No group filter here: the lists filter for themselves.
    for (CBaseView* view : m_shown)
        if (has_window(view)) XMsgSender(view).Post(msg);
}

// ---- settings ----

bool CMatrixTabbedBase::LoadSettings(const SettingsNode& node)
{
    // A layout without saved settings counts as loaded and leaves the current ratio and lists
    // untouched.
    if (node.empty() && node.data().empty()) return true;
    if (config_xml::number_attribute<uint16_t>(node, "ViewType", 0) != GetViewType()) return false;
    LoadOwnSettings(node);
    const auto ratio = config_xml::attribute(node, "HRatio");
    m_ratio = ratio ? config_xml::parse_double(*ratio).value_or(kDefaultRatio) : kDefaultRatio;
    if (const SettingsNode* upper = config_xml::child(node, kUpperSettings); upper && m_upper) m_upper->LoadSettings(*upper);
    if (const SettingsNode* lower = config_xml::child(node, kLowerSettings); lower && m_lower) m_lower->LoadSettings(*lower);
    OnSettingsLoaded();
    RecalcLayout();
    return true;
}

bool CMatrixTabbedBase::SaveSettings(SettingsNode& node)
{
    config_xml::set_attribute(node, "ViewType", config_xml::format_int(GetViewType()));
    SaveOwnSettings(node);
    config_xml::set_attribute(node, "HRatio", config_xml::format_double(m_ratio));
    for (const auto& [list, name] : {std::pair{m_upper, kUpperSettings}, std::pair{m_lower, kLowerSettings}}) {
        if (!list) continue;
        SettingsNode child;
        list->SaveSettings(child);
        // add_child appends and does not replace, so `node` should be fresh: saving twice into one
        // node would leave two subtrees of each name.
        node.add_child(name, child);
    }
    return true;
}
