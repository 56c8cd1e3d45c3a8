// The intraday view's keys and mouse: the days by Alt and a digit, full view, stepping the
// bottom bar, the cross-hair over the minute positions, the bars' clicks and the context menu.
#include "app/chartviews/min_view.h"

#include "app/charts/pane_min_time.h"
#include "app/charts/pane_quick_bar.h"
#include "app/charts/ta_study.h"
#include "app/charts/xw_min.h"
#include "app/charts/xw_min_study.h"
#include "app/shell/symbol_manager.h"
#include "base/common/xstr.h"
#include "data/xmincontext.h"
#include "platform/winui/menu.h"

#include <boost/serialization/singleton.hpp>

#include <algorithm>

namespace {

// GetKeyState reports a held key in its high bit; the low bit is only the toggle state, so the
// mask leaves it out.
bool pressed(int vk) { return (::GetKeyState(vk) & 0x8000) != 0; }

// The market whose symbols have no multi-day intraday chart and reach quotes through 4423.
constexpr uint8_t kNoMultiDayMarket = 16;

// Detach gives the menu handle up to the parent menu. Without it the local CMenu's destructor
// would destroy the submenu at the end of the caller's scope. The caller must add all items first,
// because sub is empty afterwards.
void AppendSubMenu(CMenu& menu, CMenu& sub, const wchar_t* caption)
{
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub.Detach()), caption);
}

}  // namespace

// ---- cross-hair ----

int CMinView::GetMinutePositions() const
{
    // Each held day before the last counts as a full m_nMinPerDay, and the last one counts only
    // the minutes it has so far. With 3 days held, 240 minutes a day and 57 minutes in the last,
    // the result is 2 * 240 + 57 = 537. A last day that can't be fetched adds 0.
    const int held = m_data->GetMinDataSize();
    if (held == 0) return 0;
    std::shared_ptr<XMinData> last;
    m_data->GetMinDataByPos(held - 1, last);
    return (held - 1) * m_nMinPerDay + (last ? last->m_nCount : 0);
}

// Sets the flag here and in the three drawing panes; the position stays as it was, so callers that
// turn the cross on follow up with MoveCrossTo. The time pane has no part in this and gets only
// the index.
void CMinView::ShowCross(bool on)
{
    m_bCross = on;
    for (XWindow* pane : std::initializer_list<XWindow*>{m_wndMin.get(), m_wndIndicator.get(), m_wndStat.get()})
        pane->ShowCross(on);
    if (m_hWnd) InvalidateClient();
}

// The position counts minutes across all held days, from 0. It isn't checked against the range
// here: the key handlers keep it between 0 and GetMinutePositions() - 1.
void CMinView::MoveCrossTo(int position)
{
    m_nCross = position;
    for (XWindow* pane : std::initializer_list<XWindow*>{m_wndMin.get(), m_wndIndicator.get(), m_wndStat.get(),
                                                         m_wndTime.get()})
        pane->SetCrossIndex(position);
    if (m_hWnd) InvalidateClient();
}

// ---- keys ----

int CMinView::OnKeyDown(const MSG* msg)
{
    const int key = static_cast<int>(msg->wParam);
    // The virtual-key codes of the top-row digits equal their characters, so key - '0' is the day
    // count: Alt+3 shows 3 days, and Alt+0 stands for kMaxDays. The keypad digits have other codes
    // and don't match.
    if (pressed(VK_MENU) && key >= '0' && key <= '9') {
        SetDays(key == '0' ? kMaxDays : key - '0');
        return 1;
    }
    if (pressed(VK_CONTROL) && (key == 'P' || key == VK_F1)) {
        RequestFullView(!IsFullView());
        return 1;
    }
    // VK_OEM_2 is the slash key on a US layout and VK_DIVIDE the slash of the keypad.
    if (key == VK_OEM_2 || key == VK_DIVIDE) {
        StepStudyEntry();
        return 1;
    }
    return CBaseView::OnKeyDown(msg);
}

void CMinView::StepStudyEntry()
{
    const int count = m_barStudy->GetCount();
    // An empty bar must leave here, since the step below divides by count.
    if (count == 0) return;
    const int at = m_barStudy->IndexOf(m_nStudyKind);
    // The remainder wraps the last entry to the first: with 5 entries, position 4 gives (4 + 1) %
    // 5 = 0. The step goes through the same command as a choice on the bar, so both change the
    // sub-pane in one way.
    OnQuickBarCommand(static_cast<unsigned long>(m_barStudy->GetIdAt((at + 1) % count)));
}

int CMinView::OnKeyF5()
{
    // The same command as the context menu's 技术分析 entry; Enter comes here too.
    PostViewCommand(4403);
    return 1;
}

int CMinView::OnKeyEnter() { return OnKeyF5(); }

int CMinView::OnKeyEscape()
{
    // The first Escape only hides a shown cross; with none shown the key goes on to the base view.
    if (!m_bCross) return CBaseView::OnKeyEscape();
    ShowCross(false);
    return 1;
}

int CMinView::OnKeyLeft()
{
    const int n = GetMinutePositions();
    if (n == 0) return 0;
    // With no cross shown, Left starts at the newest minute, while Right starts at the oldest.
    if (!m_bCross) {
        ShowCross(true);
        MoveCrossTo(n - 1);
        return 1;
    }
    // Left wraps from position 0 to the last one. Right doesn't wrap: it stops at n - 1, so with
    // 537 positions it stays at 536.
    MoveCrossTo(m_nCross > 0 ? m_nCross - 1 : n - 1);
    return 1;
}

int CMinView::OnKeyRight()
{
    const int n = GetMinutePositions();
    if (n == 0) return 0;
    if (!m_bCross) {
        ShowCross(true);
        MoveCrossTo(0);
        return 1;
    }
    MoveCrossTo(std::min(m_nCross + 1, n - 1));
    return 1;
}

// ---- mouse ----

void CMinView::OnMouseMove(UINT flags, CPoint point)
{
    for (XWindow* pane : std::initializer_list<XWindow*>{m_wndMin.get(), m_wndIndicator.get(), m_wndStat.get(),
                                                         m_wndTime.get(), m_barStudy.get(), m_barPeriod.get(),
                                                         m_barButton.get()})
        pane->OnMouseMove(flags, point.x, point.y);
    if (m_rcPrice.PtInRect(point) || m_rcSub.PtInRect(point)) {
        // The shown cross follows the mouse.
        if (m_bCross) m_nCross = m_wndMin->IndexFromPoint(&point);
        ShowCross(m_bCross);
    }
    if (m_rcStudyBar.PtInRect(point)) m_barStudy->Invalidate();
    InvalidateClient();
    CBaseView::OnMouseMove(flags, point);
}

void CMinView::OnLButtonDown(UINT flags, CPoint point)
{
    // The first bar that takes the click ends the loop. The base view gets the click in either
    // case.
    for (XWQuickBar* bar : {m_barStudy.get(), m_barPeriod.get(), m_barButton.get()}) {
        if (!bar->OnLButtonDown(flags, point.x, point.y)) continue;
        bar->Invalidate();
        InvalidateClient();
        break;
    }
    CBaseView::OnLButtonDown(flags, point);
}

void CMinView::OnLButtonDblClk(UINT flags, CPoint point)
{
    // The indicator pane counts only while it is visible, so that its area doesn't react when
    // another sub-pane kind is shown.
    const bool onIndicator = m_wndIndicator->IsVisible() && m_wndIndicator->HitTest(point);
    if (!m_wndMin->HitTest(point) && !onIndicator) {
        CBaseView::OnLButtonDblClk(flags, point);
        return;
    }
    ShowCross(!m_bCross);
    // m_bCross already holds the new state here, so the cross is placed only when the double click
    // has just turned it on.
    if (m_bCross) MoveCrossTo(m_wndMin->IndexFromPoint(&point));
}

// ---- context menu ----

void CMinView::OnRButtonDown(UINT flags, CPoint point)
{
    CBaseView::OnRButtonDown(flags, point);
    CMenu menu;
    BuildContextMenu(menu, point);
    CPoint screen = point;
    ClientToScreen(&screen);
    // TPM_RETURNCMD makes the call return the chosen id instead of sending WM_COMMAND, and 0 when
    // the menu is dismissed. It needs screen coordinates, hence the conversion above.
    const UINT command = static_cast<UINT>(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y, this));
    // Formula commands go to the sub-pane (39001 on), every other one to the dispatcher.
    if (command != 0) OnCommand(command);
}

void CMinView::BuildContextMenu(CMenu& menu, CPoint point)
{
    menu.CreatePopupMenu();
    // A click on the visible indicator pane offers formulas and parameters in place of the
    // switching, overlay, pin and day menus. The items after the branch are common to both.
    if (m_nStudyKind == kIndicator && m_wndIndicator->IsVisible() && m_wndIndicator->HitTest(point)) {
        CMenu formulas;
        formulas.CreatePopupMenu();
        for (int i = 0; i < kMenuFormulaCount; ++i)
            formulas.AppendMenu(MF_STRING, static_cast<UINT_PTR>(39001 + i), XStr::ASC2UNC(kMenuFormulas[i]));
        AppendSubMenu(menu, formulas, L"选择指标");
        menu.AppendMenu(MF_STRING, 6501, L"设置指标参数");
    } else {
        CSymbolManager& symbols = boost::serialization::singleton<CSymbolManager>::get_mutable_instance();
        const int screen = GetScreenIndex();
        // An entry is greyed when the lookup fails, gives an empty symbol or leads back to the
        // current symbol, as there would be nothing to step to.
        auto neighbour_flags = [&](bool next) -> UINT {
            symbol_info found;
            const bool has = next ? symbols.GetNextSymbol(m_symbol, found, screen) : symbols.GetPrevSymbol(m_symbol, found, screen);
            return has && !(found == symbol_info{}) && !(found == m_symbol) ? MF_STRING : MF_STRING | MF_GRAYED;
        };
        CMenu switching;
        switching.CreatePopupMenu();
        switching.AppendMenu(MF_STRING, 4201, L"返回");
        switching.AppendMenu(neighbour_flags(false), 4202, L"前只品种");
        switching.AppendMenu(neighbour_flags(true), 4203, L"后只品种");
        switching.AppendMenu(MF_SEPARATOR);
        if (XIsSettlementMarket(m_symbol.market) || m_symbol.market == kNoMultiDayMarket) {
            switching.AppendMenu(MF_STRING, 4423, L"行情报价");
        } else {
            switching.AppendMenu(MF_STRING, 4401, L"行情报价");
            switching.AppendMenu(MF_STRING, 4433, L"云笔");
        }
        switching.AppendMenu(MF_STRING, 4403, L"技术分析");
        switching.AppendMenu(MF_STRING, 4404, L"多股同列");
        AppendSubMenu(menu, switching, L"切换操作");
        menu.AppendMenu(MF_SEPARATOR);

        CMenu overlays;
        overlays.CreatePopupMenu();
        overlays.AppendMenu(MF_STRING, 6502, L"叠加指定品种");
        overlays.AppendMenu(MF_STRING, 6503, L"叠加大盘指数");
        overlays.AppendMenu(MF_STRING, 6504, L"叠加行业指数");
        overlays.AppendMenu(MF_SEPARATOR);
        overlays.AppendMenu(MF_STRING, 6505, L"删除叠加品种");
        AppendSubMenu(menu, overlays, L"叠加品种");

        CMenu pin;
        pin.CreatePopupMenu();
        pin.AppendMenu(MF_STRING, 6506, L"选择固定品种");
        // Pinning is greyed when the current symbol is already the pinned one, and unpinning below
        // when nothing is pinned.
        pin.AppendMenu(m_symbol == m_pinned ? MF_STRING | MF_GRAYED : MF_STRING, 6508, L"固定当前品种");
        pin.AppendMenu(m_pinned == symbol_info{} ? MF_STRING | MF_GRAYED : MF_STRING, 6507, L"取消固定品种");
        AppendSubMenu(menu, pin, L"固定品种");

        if (m_symbol.market != kNoMultiDayMarket) {
            CMenu days;
            days.CreatePopupMenu();
            for (int n = 1; n <= kMaxDays; ++n) {
                CString caption;
                if (n == 1) caption = L"当日分时";
                else caption.Format(L"近%d日分时", n);
                // The command id carries the day count: 6551 is one day, 6553 three. The tick
                // marks the count now shown.
                days.AppendMenu(n == m_nDays ? MF_STRING | MF_CHECKED : MF_STRING, static_cast<UINT_PTR>(6550 + n), caption);
            }
            AppendSubMenu(menu, days, L"多日分时");
        }
    }
    menu.AppendMenu(MF_SEPARATOR);
    ShowSymbolMenu(m_symbol, &menu);
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, 1103, L"设置预警");
    menu.AppendMenu(MF_SEPARATOR);
    if (IsFullView()) menu.AppendMenu(MF_STRING, 4209, L"取消全屏");
    else menu.AppendMenu(MF_STRING, 4208, L"全屏显示");
    menu.AppendMenu(MF_STRING, 1012, L"刷新数据");
    menu.AppendMenu(MF_STRING, 3605, L"投资日记");
}
