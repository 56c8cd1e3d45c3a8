/*
 * Hosts a scatter view above two button bars and decides which page and which pair of axis items
 * it shows. Bar clicks arrive in OnQuickBarCommand, which either takes a preset pair or opens a
 * menu; the choice ends in m_page or m_axes and is announced with a star message posted to this
 * view itself. A timer that runs between Activate and Deactivate reloads the scatter from those
 * two members. Child views come from the view factory and are given back to it in OnDestroy.
 */
#include "app/chartviews/hot_spot_star_view.h"

#include "app/blocks/dialogs/self_block_manager_dlg.h"
#include "app/chartviews/star_view.h"
#include "app/charts/chart_color.h"
#include "app/charts/chart_fonts.h"
#include "app/charts/drawn_texts.h"
#include "app/charts/pane_quick_bar.h"
#include "app/config/config.h"
#include "app/pages/view_manager.h"
#include "app/shell/block_menus.h"
#include "app/shell/cmd_ids.h"
#include "base/common/xstr.h"
#include "platform/winui/menu.h"

#include <boost/serialization/singleton.hpp>

#include <algorithm>

IMPLEMENT_DYNCREATE(CHotSpotStarView, CBaseView)

namespace {

template <class T>
T& single() { return boost::serialization::singleton<T>::get_mutable_instance(); }

// The first two are indexes for XGetColor and XGetFont; the other two are pixels.
constexpr int kBackground = 1;
constexpr int kMeasureFont = 16;
constexpr int kBarHeight = 22;
constexpr int kChildRightGap = 14;

// The command is also the button's number on the right bar, and x and y go into m_axes as they
// are: command 3 selects the pair 251, 202.
struct Preset {
    int command;
    const wchar_t* caption;
    unsigned short x, y;
};
constexpr Preset kPresets[] = {
    {1, L"价盘", 257, 103}, {2, L"价资", 276, 103}, {3, L"涨量", 251, 202}, {4, L"涨盘", 257, 202}, {5, L"涨换", 203, 202},
};

// The page number serves as the menu command too, so a chosen command can go straight to
// SelectPage.
struct MarketPage {
    const wchar_t* caption;
    int page;
};
constexpr MarketPage kMarketPages[] = {
    {L"上证A股", 1215}, {L"深证A股", 1216}, {L"北证A股", 1239}, {L"沪深A股", 1204},
    {L"沪深B股", 1205}, {L"沪深京A股", 1238}, {L"中小板", 1209}, {L"创业板", 1210},
    {L"科创板", 1208},  {L"ETF", 1206},      {L"风险提示", 1207}, {L"沪深指数", 1214},
};
constexpr const char* kUserListNames[] = {"自选股", "临时选股"};

bool IsUserBlockPage(int page) { return page >= 10001 && page <= 15000; }

std::string Gbk(const char* utf8) { return XStr::UTF82GBK(utf8); }

}  // namespace

// SelectPage asks the factory for type 30 and searches its children by the same number, so the two
// places must agree.
void RegisterStarViews()
{
    CViewManager& views = single<CViewManager>();
    views.RegisterViewClass(30, RUNTIME_CLASS(CStarView));
    views.RegisterViewClass(31, RUNTIME_CLASS(CHotSpotStarView));
}

CHotSpotStarView::CHotSpotStarView()
    : m_rightBar(std::make_unique<XWQuickBar>(this)), m_leftBar(std::make_unique<XWQuickBar>(this))
{
    m_rightBar->SetBkColor(XGetColor(kBackground));
    m_rightBar->SetBorder(XWindow::kBottomBorder);
}

// Defined here, where XWQuickBar is a complete type, as the unique_ptr members need for deletion.
CHotSpotStarView::~CHotSpotStarView() = default;

int CHotSpotStarView::OnCreate(LPCREATESTRUCT cs)
{
    if (CBaseView::OnCreate(cs) == -1) return -1;
    BuildRightBar();
    m_leftBar->AddItem(kMarketChooser, 0, L"分类▼", L"分类▼", false, -1);
    m_leftBar->AddItem(kBlockChooser, 0, L"板块▼", L"板块▼", false, -1);
    m_leftBar->AddItem(kUserChooser, 0, L"自定▼", L"自定▼", false, -1);
    // Comes after the bars are filled, because selecting a page runs the layout, which measures
    // their captions.
    SelectPage(kDefaultPage);
    return 0;
}

void CHotSpotStarView::OnDestroy()
{
    // The scatter view goes back to the view factory, deactivated, before its parent goes.
    for (CBaseView* child : m_children) single<CViewManager>().ReleaseView(child);
    m_children.clear();
    // From here on GetStar returns null, so a late refresh does nothing instead of using a
    // released view.
    m_current = nullptr;
    CBaseView::OnDestroy();
}

// The position of an item in m_items is also its offset in the axis menu commands. With no items
// configured the right bar stays empty.
void CHotSpotStarView::BuildRightBar()
{
    m_items.clear();
    single<CConfig>().GetItemNoConfig().GetHotStarItems(m_items);
    if (m_items.empty()) return;
    for (const Preset& p : kPresets) m_rightBar->AddItem(p.command, 0, p.caption, p.caption, false, -1);
    m_rightBar->AddItem(kAxisChooser, 0, L"自设▼", L"自设▼", false, -1);
}

CStarView* CHotSpotStarView::GetStar() const { return dynamic_cast<CStarView*>(m_current); }

// The scatter child is made on the first call and reused afterwards, so a page change normally
// only stores the number and posts the axes. If the factory fails, m_page keeps its old value.
void CHotSpotStarView::SelectPage(int page)
{
    CBaseView* child = nullptr;
    for (CBaseView* v : m_children)
        if (v->GetViewType() == 30) child = v;
    if (!child) {
        std::string name;
        child = single<CViewManager>().CreateView(name, 30, this, m_ownerFrame, nullptr);
        if (!child) return;
        m_children.push_back(child);
    }
    if (child != m_current) {
        if (auto* old = dynamic_cast<CBaseView*>(m_current)) old->Deactivate();
        if (m_current && m_current->GetSafeHwnd()) {
            m_current->EnableWindow(FALSE);
            m_current->ShowWindow(SW_HIDE);
        }
        m_current = child;
        RecalcLayout();
        child->EnableWindow(TRUE);
        child->ShowWindow(SW_SHOW);
        child->Activate();
    }
    m_page = page;
    // Posted even when the same page is chosen again, so picking the current page also triggers an
    // update.
    PostStarToSelf(0);
}

void CHotSpotStarView::PostStarToSelf(int group) { XMsgSender(this, 0, group).PostStar(m_axes); }

// Loads the given pair without storing it in m_axes, which is where Refresh takes its pair from.
void CHotSpotStarView::ChangeScatterItems(unsigned short x_item, unsigned short y_item)
{
    CStarView* star = GetStar();
    if (!star) return;
    star->LoadStar(m_page, x_item, y_item, true);
    XMsgSender(star).PostForce(1);
}

void CHotSpotStarView::Refresh()
{
    CStarView* star = GetStar();
    if (!star) return;
    star->LoadStar(m_page, m_axes.first, m_axes.second, false);
    XMsgSender(star).PostForce(1);
}

void CHotSpotStarView::OnTimer(UINT_PTR id)
{
    if (id == kRefreshTimer) Refresh();
    else CBaseView::OnTimer(id);
}

void CHotSpotStarView::Activate()
{
    if (auto* child = dynamic_cast<CBaseView*>(m_current); child && child->GetSafeHwnd()) child->Activate();
    RecalcLayout();
    // Setting a timer with the same id replaces the running one, so repeated activation does not
    // pile up timers. The stored result lets Deactivate kill the timer only if it was really
    // started.
    if (m_hWnd) m_timerRunning = SetTimer(kRefreshTimer, kRefreshMs) != 0;
    XMsgSender(this).PostRefresh();
}

void CHotSpotStarView::Deactivate()
{
    if (auto* child = dynamic_cast<CBaseView*>(m_current); child && child->GetSafeHwnd()) child->Deactivate();
    if (m_hWnd && m_timerRunning) KillTimer(kRefreshTimer);
    m_timerRunning = false;
}

void CHotSpotStarView::Redraw()
{
    for (XWQuickBar* bar : {m_leftBar.get(), m_rightBar.get()}) {
        bar->ApplyColors();
        bar->Invalidate();
    }
    if (m_hWnd) InvalidateClient();
}

// Codes 1, 10 and 20 are handled by the base class alone and do not reach the child from here. The
// rest are passed on to the child, and code 23 also updates this view first.
void CHotSpotStarView::OnMessage(XMessage* msg)
{
    if (!msg) return;
    switch (msg->GetCode()) {
        case 1:
        case 10:
        case 20: CBaseView::OnMessage(msg); return;
        case 23: OnSkinChanged(); break;
        default: break;
    }
    if (auto* child = dynamic_cast<CBaseView*>(m_current); child && child->GetSafeHwnd()) XMsgSender(child).Post(msg);
}

// Each caption adds its text width plus 6 pixels: three captions of 40 give 138. The window must
// exist, which RecalcLayout checks before calling, and the old font goes back before the device
// context is released.
int CHotSpotStarView::BarWidth(const XWQuickBar& bar) const
{
    CClientDC dc(const_cast<CHotSpotStarView*>(this));
    CFont* old = dc.SelectObject(XGetFont(kMeasureFont));
    int width = 0;
    for (const XQuickBarItem& item : bar.GetItems()) width += dc.GetTextExtent(item.caption).cx + 6;
    dc.SelectObject(old);
    return width;
}

void CHotSpotStarView::RecalcLayout()
{
    CBaseView::RecalcLayout();
    if (!m_hWnd) return;
    CRect client;
    GetClientRect(&client);
    // A child that is not visible is left where it is, and IsWindowVisible is also false while a
    // parent window is hidden. In a client area of 800 by 600 the child gets 786 by 578 and the
    // bars the bottom 22 rows.
    if (m_current && m_current->GetSafeHwnd() && m_current->IsWindowVisible())
        m_current->MoveWindow(client.left, client.top, client.Width() - kChildRightGap, client.Height() - kBarHeight);
    const int left = BarWidth(*m_leftBar);
    const int right = BarWidth(*m_rightBar);
    m_leftBar->SetRect(CRect(client.left, client.bottom - kBarHeight, client.left + left + 1, client.bottom));
    m_rightBar->SetRect(CRect(client.right - right, client.bottom - kBarHeight, client.right, client.bottom));
    m_leftBar->Invalidate();
    m_rightBar->Invalidate();
    InvalidateClient();
}

void CHotSpotStarView::OnDraw(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    // The background is filled first because it would otherwise cover the bars.
    dc->FillSolidRect(&client, XGetColor(kBackground));
    m_leftBar->Draw(dc);
    m_rightBar->Draw(dc);
}

void CHotSpotStarView::OnLButtonDown(UINT flags, CPoint point)
{
    // Both bars are offered the click, and the base class gets it whether or not one of them took
    // it.
    for (XWQuickBar* bar : {m_leftBar.get(), m_rightBar.get()})
        if (bar->OnLButtonDown(flags, point.x, point.y)) {
            bar->Invalidate();
            InvalidateRect(CRect(*bar->GetRect()));
        }
    CBaseView::OnLButtonDown(flags, point);
}

LRESULT CHotSpotStarView::WindowProc(UINT message, WPARAM wp, LPARAM lp)
{
    // The inspection socket's question for the header cells: the quick bars' buttons as shown
    // (caption, then "x y w h" on the screen), so that a test clicks them as a user does.
    static const UINT probe = RegisterWindowMessage(qen::winui::kProbeRowsMessage);
    if (message == probe && lp && wp == qen::winui::kProbeHeaderCells) {
        auto& lines = *reinterpret_cast<qen::winui::ProbeLines*>(lp);
        for (const XWQuickBar* bar : {m_leftBar.get(), m_rightBar.get()}) {
            // Cell positions are relative to the bar's own origin, so that is added to get screen
            // positions: a 40 by 18 cell at 10, 2 with origin 100, 578 is reported as "110 580 40
            // 18".
            const POINT origin = ScreenOrigin(*this, *bar);
            for (const XQuickBarItem& item : bar->GetItems()) {
                const CRect cell(item.cell);
                if (!item.shown || cell.IsRectEmpty()) continue;
                lines.push_back({item.caption.GetString(), std::to_wstring(cell.left + origin.x) + L' ' +
                                                               std::to_wstring(cell.top + origin.y) + L' ' +
                                                               std::to_wstring(cell.Width()) + L' ' +
                                                               std::to_wstring(cell.Height())});
            }
        }
        return 1;
    }
    if (message == WM_LBUTTONUP) {
        // The scatter lies at this view's top-left corner: the same point ends its drag.
        const CPoint point(static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp)));
        for (CBaseView* child : m_children)
            if (auto* star = dynamic_cast<CStarView*>(child)) star->EndDrag(static_cast<UINT>(wp), point);
    }
    return CBaseView::WindowProc(message, wp, lp);
}

// Presets are matched first, so a chooser numbered 1 to 5 would never open its menu.
void CHotSpotStarView::OnQuickBarCommand(unsigned long command)
{
    for (const Preset& p : kPresets)
        if (static_cast<unsigned long>(p.command) == command) {
            m_axes = {p.x, p.y};
            PostStarToSelf(0);
            return;
        }
    if (command == kAxisChooser || command == kMarketChooser || command == kBlockChooser || command == kUserChooser)
        ChooseFromMenu(static_cast<int>(command));
}

// TPM_RETURNCMD makes the call return the chosen command directly; 0 means the menu was closed
// without a choice.
UINT CHotSpotStarView::TrackAtCursor(CMenu& menu)
{
    POINT at{};
    ::GetCursorPos(&at);
    return static_cast<UINT>(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, this));
}

// Builds the menu for one chooser, waits for the choice and then reads the command by the same
// chooser. Axis commands are offsets into m_items, while the others are page numbers for
// SelectPage, except the block manager entry, which opens a dialog.
void CHotSpotStarView::ChooseFromMenu(int chooser)
{
    CMenu menu;
    if (!menu.CreatePopupMenu()) return;
    if (chooser == kAxisChooser) {
        AppendAxisMenus(menu);
    } else if (chooser == kMarketChooser) {
        AppendMarketMenu(menu);
    } else if (chooser == kBlockChooser) {
        AppendBlockCategoriesMenu(&menu);
    } else {
        const std::string category = Gbk("自选板块");
        AppendCategoryBlockMenu(category, &menu);
        menu.AppendMenu(MF_STRING, kUserBlockManager, L"自定义板块管理");
        const block_info current = GetBlockByCmdId(m_page);
        // The mark is set only if the current page is a block of this category, since the menu
        // holds no entry for other pages.
        if (current.category == category) menu.CheckMenuItem(static_cast<UINT>(m_page), MF_BYCOMMAND | MF_CHECKED);
    }
    const UINT chosen = TrackAtCursor(menu);
    menu.DestroyMenu();
    if (chosen == 0) return;
    if (chooser == kAxisChooser) {
        ApplyAxisCommand(chosen);
    } else if (chooser == kUserChooser && chosen == kUserBlockManager) {
        block_info chosenBlock;
        ChooseSelfBlock(this, chosenBlock);
    } else {
        SelectPage(static_cast<int>(chosen));
    }
}

void CHotSpotStarView::AppendMarketMenu(CMenu& menu) const
{
    for (const MarketPage& m : kMarketPages)
        menu.AppendMenu(MF_STRING | (m.page == m_page ? MF_CHECKED : 0), static_cast<UINT_PTR>(m.page), m.caption);
    for (const char* name : kUserListNames) {
        const std::string gbk = Gbk(name);
        const int page = GetBlockCmdId(block_info(gbk, gbk));
        // A list whose number lies outside the user block range gets no entry.
        if (!IsUserBlockPage(page)) continue;
        menu.AppendMenu(MF_STRING | (page == m_page ? MF_CHECKED : 0), static_cast<UINT_PTR>(page),
                        XStr::ASC2UNC(gbk).GetString());
    }
}

// The inverse of ApplyAxisCommand: the item at position 2 gives the axis's first command plus 2.
// An unknown item gives 0, which is also the value for no choice.
UINT CHotSpotStarView::AxisCommandOf(bool x_axis, unsigned short item) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].I == item) return (x_axis ? kXAxisCommands : kYAxisCommands) + static_cast<UINT>(i);
    return 0;
}

void CHotSpotStarView::AppendAxisMenus(CMenu& menu) const
{
    if (m_items.empty()) return;
    const CItemNoConfig& catalogue = single<CConfig>().GetItemNoConfig();
    // The minimum of 20 also keeps the modulo below from dividing by zero when there are fewer
    // than five items. With 60 items the step is 20, with 150 it is 30.
    const size_t column = std::max<size_t>(20, m_items.size() / 5);
    for (const bool x : {true, false}) {
        CMenu sub;
        sub.CreatePopupMenu();
        const unsigned short current = x ? m_axes.first : m_axes.second;
        for (size_t p = 0; p < m_items.size(); ++p) {
            const tagITEMCFG& item = m_items[p];
            const tagITEMCFG* named = catalogue.FindItem(item.I);
            UINT flags = MF_STRING | (item.I == current ? MF_CHECKED : 0);
            // The flagged entry itself opens the new column, so with a step of 20 the entry at
            // position 19 is the first one moved over.
            if ((p + 1) % column == 0) flags |= MF_MENUBARBREAK;
            sub.AppendMenu(flags, (x ? kXAxisCommands : kYAxisCommands) + p,
                           XStr::ASC2UNC(named ? named->N : item.N).GetString());
        }
        // Detach gives the submenu's handle to the parent menu, which destroys it along with
        // itself; otherwise sub's destructor would destroy it at the end of this pass.
        menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub.Detach()), x ? L"设定X轴" : L"设定Y轴");
    }
}

// Accepts a command only if it falls within m_items for one of the axes, which keeps the index
// below in range. The X range is tested first, so the two ranges must lie at least m_items.size()
// apart.
bool CHotSpotStarView::ApplyAxisCommand(UINT command)
{
    const bool x = command >= kXAxisCommands && command < kXAxisCommands + m_items.size();
    const bool y = command >= kYAxisCommands && command < kYAxisCommands + m_items.size();
    if (!x && !y) return false;
    const unsigned short item = m_items[command - (x ? kXAxisCommands : kYAxisCommands)].I;
    (x ? m_axes.first : m_axes.second) = item;
    // An axis picked from the menu is posted with this view's group number, whereas presets and
    // page changes use group 0.
    PostStarToSelf(GetGroupId());
    return true;
}
