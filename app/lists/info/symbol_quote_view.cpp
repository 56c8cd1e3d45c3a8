/*
 * Manages the child windows of the side panel and the tab strip that switches them. OnCreate makes
 * the strip, the information panel and the default tabs, which LoadSettings may replace; the first
 * Activate turns the tabs into strip buttons. A selection notice from the strip reaches SelectTab,
 * which gets the view from GetChildView, swaps it in and runs RecalcLayout. m_children holds the
 * views made here until OnDestroy releases them, while m_infoPanel and m_lowerView only point at
 * entries of it.
 */
#include "app/lists/info/symbol_quote_view.h"

#include "app/config/config_xml.h"
#include "app/lists/blocks/list_tab_style.h"
#include "app/pages/view_manager.h"
#include "app/shell/shell_messages.h"
#include "base/common/xstr.h"

#include <boost/property_tree/ptree.hpp>
#include <boost/serialization/singleton.hpp>

#include <algorithm>

IMPLEMENT_DYNCREATE(CSymbolQuoteView, CBaseView)

namespace {

namespace cx = config_xml;

template <class T>
T& single() { return boost::serialization::singleton<T>::get_mutable_instance(); }

constexpr int kTextMargin = 10;
// Code 17 is what the information panel posts when its table kind, and so its preferred height,
// changes.
constexpr UINT kMessageCode17 = 17, kAppearance = 23;

struct BuiltInTab {
    int id;
    const char* title;
    uint16_t viewType;
};
// Ticks, price table, small K-line, the main index's small intraday chart, the extended panel
// and the cloud values.
constexpr BuiltInTab kBuiltInTabs[] = {{1, "笔", 10}, {2, "价", 12}, {3, "势", 14}, {4, "联", 21}, {7, "值", 45}, {6, "云", 39}};

CBaseView* AsView(CWnd* wnd) { return dynamic_cast<CBaseView*>(wnd); }
bool HasWindow(CWnd* wnd) { return wnd && wnd->GetSafeHwnd(); }
// IsWindowVisible also needs the parents to be visible. While this whole view is hidden,
// RecalcLayout therefore passes over the strip and both children, and Activate has to lay them out
// again.
bool IsShown(CWnd* wnd) { return HasWindow(wnd) && wnd->IsWindowVisible(); }

}  // namespace

void RegisterSymbolQuoteView() { single<CViewManager>().RegisterViewClass(19, RUNTIME_CLASS(CSymbolQuoteView)); }

CSymbolQuoteView::CSymbolQuoteView() = default;

CSymbolQuoteView::~CSymbolQuoteView() = default;

int CSymbolQuoteView::OnCreate(LPCREATESTRUCT cs)
{
    if (CBaseView::OnCreate(cs) == -1) return -1;
    // The view is still created when the strip fails; InitOnce and ApplyStripColors test the
    // strip's window for that reason.
    if (m_strip.Create(CRect(0, 0, 0, 0), this, kStripId, WS_CHILD)) {
        m_strip.ShowWindow(SW_SHOW);
        ApplyListTabStyle(m_strip, kTextMargin, TPS_FIXEDBUTTONS);
        m_strip.SizeToContent();
    }
    // May be null when the factory cannot make the panel, so later uses go through AsView or
    // HasWindow, which accept null.
    m_infoPanel = GetChildView(kInfoPanelType);
    // These are only defaults: LoadSettings clears them. Their buttons come later, in InitOnce.
    for (const BuiltInTab& tab : kBuiltInTabs) AddTab(tab.id, XStr::UTF82GBK(tab.title), tab.viewType, false);
    return 0;
}

void CSymbolQuoteView::OnDestroy()
{
    // The information panel and the lower view are in this list too, so each is released once
    // here. Their pointers are then cleared so that later calls find no child.
    for (CWnd* child : m_children) single<CViewManager>().ReleaseView(child);
    m_children.clear();
    m_infoPanel = m_lowerView = nullptr;
    CBaseView::OnDestroy();
}

bool CSymbolQuoteView::AddTab(int id, const std::string& title, uint16_t view_type, bool full_screen)
{
    // Ids must be unique because they find the tab and serve as the button's command; the first
    // tab with an id wins.
    if (FindTab(id)) return false;
    m_tabs.push_back({id, title, view_type, full_screen});
    return true;
}

const SymbolQuoteTab* CSymbolQuoteView::FindTab(int id) const
{
    const auto at = std::find_if(m_tabs.begin(), m_tabs.end(), [id](const SymbolQuoteTab& tab) { return tab.id == id; });
    // The pointer goes into m_tabs and is good only until tabs are added or cleared.
    return at == m_tabs.end() ? nullptr : &*at;
}

CWnd* CSymbolQuoteView::GetChildView(uint16_t view_type)
{
    // There is one child per view type, so two tabs that both name type 10 would share the same
    // window and its state.
    for (CWnd* child : m_children)
        if (CBaseView* view = AsView(child); view && view->GetViewType() == view_type) return child;
    std::string name;
    CBaseView* view = single<CViewManager>().CreateView(name, view_type, this, GetOwnerFrame(), nullptr);
    if (!view) return nullptr;
    // A blank stand-in for a view class the program does not have yet is no lower view: the
    // tab that names it leaves the one shown.
    if (view->GetStandInType() != 0) {
        single<CViewManager>().ReleaseView(view);
        return nullptr;
    }
    // Being on this list is what lets the next request find the view and OnDestroy release it.
    m_children.push_back(view);
    return view;
}

void CSymbolQuoteView::InitOnce()
{
    // Activate calls this a single time, so the tabs must be in place before the first activation;
    // a tab added later gets no button.
    if (m_tabs.empty() || !m_strip.GetSafeHwnd()) return;
    for (const SymbolQuoteTab& tab : m_tabs) m_strip.AddButton(static_cast<UINT>(tab.id), XStr::ASC2UNC(tab.title), -1);
    m_strip.SizeToContent();
    m_strip.SetSelectedIndex(0);
}

BOOL CSymbolQuoteView::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lp);
    if (!hdr || hdr->idFrom != kStripId) return CBaseView::OnNotify(wp, lp, result);
    if (hdr->code == TPN_SELCHANGE) {
        const auto& note = *reinterpret_cast<const tagTPNOTIFY*>(lp);
        // The command id is the tab id, as InitOnce gave it to the button.
        if (note.nAction == 1) SelectTab(static_cast<int>(note.info.nCmdId));
    }
    if (result) *result = 0;
    return TRUE;
}

void CSymbolQuoteView::MakeFrameActive(CWnd* view)
{
    auto* frame = dynamic_cast<CFrameWnd*>(GetOwnerFrame());
    auto* as_view = dynamic_cast<CView*>(view);
    if (frame && as_view) frame->SetActiveView(as_view);
}

void CSymbolQuoteView::ShowLowerView(CWnd* view)
{
    // The old view is deactivated while still visible, then disabled and hidden so that it takes
    // no input behind the new one. The caller must pass a view that is not null, as SelectTab
    // does.
    if (IsShown(m_lowerView)) {
        if (CBaseView* old = AsView(m_lowerView)) old->Deactivate();
        m_lowerView->EnableWindow(FALSE);
        m_lowerView->ShowWindow(SW_HIDE);
    }
    m_lowerView = view;
    view->EnableWindow(TRUE);
    view->ShowWindow(SW_SHOW);
    if (CBaseView* now = AsView(view)) now->Activate();
    MakeFrameActive(view);
}

void CSymbolQuoteView::SelectTab(int id)
{
    if (id == m_currentTab) return;
    const SymbolQuoteTab* tab = FindTab(id);
    if (!tab) return;
    // Copied before GetChildView so that the pointer into m_tabs is not needed once a child is
    // being created.
    const bool full_screen = tab->fullScreen;
    CWnd* view = GetChildView(tab->viewType);
    // Nothing has changed yet, so the shown view and m_currentTab stay, and choosing the tab again
    // makes another attempt.
    if (!view) return;
    // Tabs that share a view type keep the same window; only the panel's visibility may then
    // differ.
    if (view != m_lowerView) ShowLowerView(view);
    if (HasWindow(m_infoPanel)) m_infoPanel->ShowWindow(full_screen ? SW_HIDE : SW_SHOW);
    // The id and the panel's visibility must both be set before RecalcLayout, which reads them to
    // divide the area.
    m_currentTab = id;
    RecalcLayout();
    if (IsShown(m_lowerView)) MakeFrameActive(m_lowerView);
}

void CSymbolQuoteView::RecalcLayout()
{
    CBaseView::RecalcLayout();
    // The strip takes the bottom, the panel the top and the lower view the rest. With a client
    // area of 300 by 500 and a preferred height of 200, the strip takes 22 and leaves 478, the
    // panel gets 202, and the lower view starts at 202 with a height of 276.
    CRect area = m_rcClient;
    if (IsShown(&m_strip)) {
        m_strip.MoveWindow(area.left, area.bottom - kStripHeight, area.Width(), kStripHeight);
        area.bottom -= kStripHeight;
    }
    const SymbolQuoteTab* tab = FindTab(m_currentTab);
    // Until a tab has been selected the id is -1, and only the strip is placed.
    if (!tab) return;
    int panel_height = 0;
    if (!tab->fullScreen && IsShown(m_infoPanel)) {
        CBaseView* panel = AsView(m_infoPanel);
        panel_height = (panel ? panel->GetPreferredHeight() : 0) + 2;
        m_infoPanel->MoveWindow(area.left, area.top, area.Width(), panel_height);
        m_infoPanel->UpdateWindow();
    }
    if (IsShown(m_lowerView)) {
        // A panel taller than the remaining area would give a negative height, so it stops at
        // zero.
        m_lowerView->MoveWindow(area.left, area.top + panel_height, area.Width(), std::max(0, area.Height() - panel_height));
        m_lowerView->UpdateWindow();
    }
}

void CSymbolQuoteView::Activate()
{
    if (!m_initDone) {
        InitOnce();
        m_initDone = true;
    }
    if (CBaseView* panel = AsView(m_infoPanel); panel && HasWindow(panel)) {
        panel->ShowWindow(SW_SHOW);
        panel->Activate();
    }
    if (CBaseView* lower = AsView(m_lowerView); lower && HasWindow(lower)) {
        lower->EnableWindow(TRUE);
        lower->ShowWindow(SW_SHOW);
        lower->Activate();
        MakeFrameActive(lower);
        const SymbolQuoteTab* tab = FindTab(m_currentTab);
        // The panel was shown above for all tabs, so a full-screen tab has to hide it again,
        // before the layout tests its visibility.
        if (tab && tab->fullScreen && HasWindow(m_infoPanel)) m_infoPanel->ShowWindow(SW_HIDE);
    }
    RecalcLayout();
    XMsgSender(this).PostRefresh();
}

void CSymbolQuoteView::Deactivate()
{
    // The children are not hidden and the current tab is kept, so Activate can bring back the same
    // state.
    if (CBaseView* panel = AsView(m_infoPanel)) panel->Deactivate();
    if (CBaseView* lower = AsView(m_lowerView)) lower->Deactivate();
}

void CSymbolQuoteView::ApplyStripColors()
{
    if (!m_strip.GetSafeHwnd()) return;
    ApplyListTabColors(m_strip);
    m_strip.Invalidate();
}

void CSymbolQuoteView::Redraw()
{
    ApplyStripColors();
    InvalidateClient();
}

void CSymbolQuoteView::OnMessage(XMessage* msg)
{
    if (!msg) return;
    if (msg->GetCode() == static_cast<int>(kMessageCode17)) {
        // Handled here and not passed on: the message concerns only how the area is divided.
        RecalcLayout();
        return;
    }
    for (CWnd* target : {m_infoPanel, m_lowerView}) {
        if (!AsView(target) || !HasWindow(target)) continue;
        // The child releases this reference once it has handled the message.
        msg->AddRef();
        // Each target gets its own reference. If the post fails no child will ever release it, so
        // it is given back here.
        if (!target->PostMessage(QEN_XWM_XMESSAGE, 0, reinterpret_cast<LPARAM>(msg))) msg->Release();
    }
    if (msg->GetCode() == static_cast<int>(kAppearance)) Redraw();
}

void CSymbolQuoteView::OnActivateView(BOOL activate, CView* activate_view, CView* deactive_view)
{
    CBaseView::OnActivateView(activate, activate_view, deactive_view);
    // The container passes the active role to the lower view, so that it, not this frame around
    // it, is the frame's active view.
    if (activate && IsShown(m_lowerView)) MakeFrameActive(m_lowerView);
}

bool CSymbolQuoteView::LoadSettings(const SettingsNode& node)
{
    if (!CBaseView::LoadSettings(node)) return false;
    // Saved tabs replace the defaults entirely, so settings without a TAB element leave no tabs.
    // This has to happen before the first Activate makes the buttons.
    m_tabs.clear();
    for (const auto& [name, element] : node) {
        if (name == "TAB") {
            AddTab(cx::number_attribute<int>(element, "TabID", 0), cx::text_attribute(element, "Title"),
                   cx::number_attribute<uint16_t>(element, "ViewType", 0), cx::number_attribute<int>(element, "FullScreen", 0) != 0);
        } else if (name == "VIEW") {
            // Each child gets its saved settings back.
            if (CBaseView* child = AsView(GetChildView(cx::number_attribute<uint16_t>(element, "ViewType", 0))))
                child->LoadSettings(element);
        }
    }
    return true;
}

bool CSymbolQuoteView::SaveSettings(SettingsNode& node)
{
    if (!CBaseView::SaveSettings(node)) return false;
    // Tabs are written in vector order, which is the order InitOnce gives the buttons after
    // loading.
    for (const SymbolQuoteTab& tab : m_tabs) {
        SettingsNode& element = cx::add_element(node, "TAB");
        cx::set_attribute(element, "TabID", cx::format_int(tab.id));
        cx::set_attribute(element, "Title", XStr::GBK2UTF8(tab.title));
        cx::set_attribute(element, "ViewType", cx::format_int(tab.viewType));
        cx::set_attribute(element, "FullScreen", tab.fullScreen ? "1" : "0");
    }
    // Only views made so far are written, the information panel among them. LoadSettings finds the
    // child by a ViewType attribute, which the child's own SaveSettings has to write, as none is
    // set here.
    for (CWnd* child : m_children) {
        CBaseView* view = AsView(child);
        if (!view) continue;
        SettingsNode& element = cx::add_element(node, "VIEW");
        view->SaveSettings(element);
    }
    return true;
}
