// The context menu of the grids of small K-line cells, built at every right click.
#include "app/chartviews/mini_ta_cell_view.h"

#include "app/chartviews/ta_view_bars.h"
#include "app/chartviews/ta_view_menus.h"

// Builds the grid's context menu afresh, shows it at a screen point and runs the chosen command
// through OnCommand. The helpers append their parts in display order and read the current period,
// price adjustment and grid size to set the ticks, so nothing has to be kept in step between two
// clicks. The chosen id is held in a local, which lets the menu be destroyed before the command
// runs; 0 means that it was dismissed.
void CMiniTACellView::ShowMenu(CPoint screen)
{
    CMenu menu;
    if (!menu.CreatePopupMenu()) return;
    AppendPageItems(menu);
    AppendMenuItems(menu, {{0, nullptr}, {6101, L"选择主图指标"}, {6102, L"选择副图指标"}});
    AppendPeriodMenu(menu);
    AppendDivModeMenu(menu);
    AppendMenuItems(menu, {{0, nullptr}});
    AppendGridMenu(menu);
    ShowSymbolMenu(MenuSymbol(), &menu);
    const UINT chosen = static_cast<UINT>(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y, this));
    menu.DestroyMenu();
    if (chosen != 0) OnCommand(chosen);
}

void CMiniTACellView::AppendPeriodMenu(CMenu& menu) const
{
    const int period = MenuPeriod();
    // A period of 0 leaves the whole submenu out.
    if (period == 0) return;
    // The small K-line cells have no second periods.
    CMenu& sub = AppendSubMenu(menu, L"分析周期",
                               {{6350, L"1分钟"}, {6351, L"5分钟"}, {6352, L"15分钟"}, {6353, L"30分钟"},
                                {6354, L"60分钟"}, {6364, L"120分钟"}, {6355, L"日线"}, {6356, L"周线"},
                                {6357, L"月线"}, {6358, L"季线"}, {6365, L"半年线"}, {6359, L"年线"}});
    AppendUserPeriodItems(sub, period);
    AppendMenuItems(sub, {{6121, L"周期设置"}});
    // Only built-in periods are looked up for a tick here; the user's own were handed the current
    // period when their items were added above.
    if (period < kFirstUserHistoryType)
        if (const int command = PeriodCommandOfHistoryType(period); command > 0) TickMenuItem(sub, static_cast<UINT>(command));
}

void CMiniTACellView::AppendDivModeMenu(CMenu& menu) const
{
    CMenu& sub = AppendSubMenu(menu, L"复权处理", {{6194, L"前复权"}, {6193, L"不复权"}, {0, nullptr}, {6195, L"后复权"}});
    // Indexed by the mode, not by menu position: mode 0 ticks 6193, the second item shown. The
    // test below keeps a larger mode from reading past the end.
    static constexpr UINT kByMode[] = {6193, 6194, 6195};
    if (m_divMode.mode <= 2) TickMenuItem(sub, kByMode[m_divMode.mode]);
}

void CMiniTACellView::AppendGridMenu(CMenu& menu) const
{
    CMenu& sub = AppendSubMenu(menu, L"窗口个数");
    const std::vector<GridSize>& table = GridTable();
    for (size_t i = 0; i < table.size(); ++i) {
        const GridSize grid = table[i];
        CString text;
        text.Format(L"%d图（%d行%d列）", grid.rows * grid.columns, grid.rows, grid.columns);
        const bool current = grid.rows == m_rows && grid.columns == m_columns;
        // The id is the table index added to the first grid command, so the table's order fixes
        // the ids. A grid of 2 rows and 3 columns reads 6图（2行3列）.
        sub.AppendMenu(MF_STRING | (current ? MF_CHECKED : MF_UNCHECKED), FirstGridCommand() + static_cast<UINT>(i), text);
    }
}
