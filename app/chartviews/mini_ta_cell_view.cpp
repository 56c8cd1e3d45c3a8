// The grids of small K-line cells: creation, the active cell, what goes to every cell, the grid
// change and the commands.
#include "app/chartviews/mini_ta_cell_view.h"

#include "app/chartviews/mini_ta_view.h"
#include "app/chartviews/ta_view_bars.h"
#include "app/config/config.h"
#include "app/formulas/dialogs/cycle_config_dlg.h"
#include "app/formulas/dialogs/formula_dialogs.h"
#include "app/shell/cmd_ids.h"
#include "app/shell/xmessage.h"
#include "base/common/xstr.h"

#include <boost/serialization/singleton.hpp>

IMPLEMENT_DYNAMIC(CMiniTACellView, CCellView)

CMiniTACellView::CMiniTACellView() { m_divMode.mode = 1; }

// Fills the starting grid; 2 x 3, for example, asks for cells 0 to 5. A failed AddCell ends the
// loop, yet the view is still created with the cells it has. Unlike in ChangeGrid, cells made here
// are prepared but not activated.
int CMiniTACellView::OnCreate(LPCREATESTRUCT cs)
{
    if (CCellView::OnCreate(cs) == -1) return -1;
    const int wanted = m_rows * m_columns;
    for (int i = 0; i < wanted; ++i) {
        if (!AddCell(kCellViewType)) break;
        if (CMiniTAView* cell = MiniCell(i)) PrepareCell(*cell, i);
    }
    return 0;
}

CMiniTAView* CMiniTACellView::MiniCell(int index) const
{
    // The range test lets callers pass any index, such as 0 for an empty grid. A cell of another
    // class or one without a window also gives null, so the result must be tested.
    if (index < 0 || index >= static_cast<int>(m_cells.size())) return nullptr;
    auto* cell = dynamic_cast<CMiniTAView*>(m_cells[static_cast<size_t>(index)]);
    return cell && cell->GetSafeHwnd() ? cell : nullptr;
}

// The list is a snapshot in cell order. A skipped cell shifts those after it, so a position here
// need not be an index into m_cells; code that needs the index goes through MiniCell.
std::vector<CMiniTAView*> CMiniTACellView::LiveCells() const
{
    std::vector<CMiniTAView*> cells;
    for (int i = 0; i < static_cast<int>(m_cells.size()); ++i)
        if (CMiniTAView* cell = MiniCell(i)) cells.push_back(cell);
    return cells;
}

void CMiniTACellView::SetActiveCell(int index)
{
    // Stored before OnActiveCellChanged runs, so a derived view reads the new index there. The
    // index is not range-checked: a value outside the grid switches every cell off, as none
    // compares equal to it.
    m_activeIndex = index;
    for (int i = 0; i < static_cast<int>(m_cells.size()); ++i)
        if (CMiniTAView* cell = MiniCell(i)) cell->SetCellActive(i == index);
    OnActiveCellChanged();
}

// ---- grid ----

bool CMiniTACellView::ApplyConfiguredGrid()
{
    const int index = ConfiguredGrid();
    const std::vector<GridSize>& table = GridTable();
    if (index < 0 || index >= static_cast<int>(table.size())) return false;
    const GridSize grid = table[static_cast<size_t>(index)];
    if (grid.rows == m_rows && grid.columns == m_columns) return false;
    ChangeGrid(index);
    return true;
}

void CMiniTACellView::ChangeGrid(int index)
{
    const std::vector<GridSize>& table = GridTable();
    if (index < 0 || index >= static_cast<int>(table.size())) return;
    // Stored ahead of the size test, so a table entry with the current size is still remembered
    // though no cell changes.
    StoreGrid(index);
    const GridSize grid = table[static_cast<size_t>(index)];
    if (grid.rows == m_rows && grid.columns == m_columns) return;
    m_rows = grid.rows;
    m_columns = grid.columns;
    // From 2 x 2 to 2 x 3 the count goes from 4 to 6 and two cells are made; from 3 x 3 to 2 x 3
    // the last three go.
    const size_t wanted = static_cast<size_t>(m_rows * m_columns);
    // New cells copy cell 0, so a formula hidden with Tab stays hidden in them; without a cell 0
    // they show it.
    const CMiniTAView* first = MiniCell(0);
    const bool shown = first ? first->IsFormulaShown() : true;
    while (m_cells.size() < wanted) {
        if (!AddCell(kCellViewType)) return;
        const int at = static_cast<int>(m_cells.size()) - 1;
        if (CMiniTAView* cell = MiniCell(at)) {
            cell->ShowFormula(shown);
            // The period first: an activated cell asks for data at once.
            PrepareCell(*cell, at);
            cell->Activate();
        }
    }
    while (m_cells.size() > wanted) RemoveLastCell();
    // The active cell may have gone with the surplus cells.
    if (!HasActiveCell()) SetActiveCell(0);
    PushAfterGridChange();
    RecalcLayout();
}

// ---- to every cell ----

void CMiniTACellView::PostStudies() const
{
    // With MA and VOL in the list, each cell is posted MA with 0 and VOL with 1. CMiniTAView picks
    // the pane from the formula's kind, so the number does not steer it.
    const std::vector<std::string>& studies = StudyList();
    for (CMiniTAView* cell : LiveCells())
        for (size_t i = 0; i < studies.size(); ++i) XMsgSender(cell).PostTAFormula(studies[i], static_cast<int>(i));
}

void CMiniTACellView::OnMessage(XMessage* msg)
{
    if (!msg) return;
    // The listed codes go straight to CBaseView, past CCellView's own handling.
    switch (msg->GetCode()) {
        case 1:
        case 3:
        case 5:
        case 6:
        case 7:
        case 9: CBaseView::OnMessage(msg); return;
        default: CCellView::OnMessage(msg); return;
    }
}

void CMiniTACellView::ChangeDividenMode(const DividenMode& mode)
{
    // An equal mode and date send nothing. On a real change a cell only clears its bars, so a
    // RequestData has to follow, as in OnCommands6101.
    if (mode.mode == m_divMode.mode && mode.date == m_divMode.date) return;
    m_divMode = mode;
    for (CMiniTAView* cell : LiveCells()) XMsgSender(cell).PostDividenMode(mode);
}

void CMiniTACellView::ShowFormula(const std::string& name, int window)
{
    // Sent, not posted: cell 0 holds the new formula when its names are read below.
    for (CMiniTAView* cell : LiveCells()) XMsgSender(cell).SendTAFormula(name, window);
    const CMiniTAView* first = MiniCell(0);
    if (!first) return;
    // StudyList returns a reference, so the names are written into the list itself before Save
    // runs. Reading them back from cell 0 keeps a name the cells did not find out of the list.
    first->GetFormulaNames(StudyList());
    boost::serialization::singleton<CConfig>::get_mutable_instance().GetInterfaceConfig().Save();
}

void CMiniTACellView::RequestData(bool force)
{
    // Without force a cell reads only if its symbol, period or adjustment changed since its last
    // read.
    for (CMiniTAView* cell : LiveCells()) XMsgSender(cell).PostForce(force ? 1 : 0);
}

// ---- keys ----

int CMiniTACellView::OnKeyArrowUp()
{
    for (CMiniTAView* cell : LiveCells()) cell->ZoomIn();
    return 1;
}

int CMiniTACellView::OnKeyArrowDown()
{
    for (CMiniTAView* cell : LiveCells()) cell->ZoomOut();
    return 1;
}

int CMiniTACellView::OnKeyTab()
{
    for (CMiniTAView* cell : LiveCells()) cell->OnKeyTab();
    return 1;
}

int CMiniTACellView::OnKeyLeft()
{
    const int count = static_cast<int>(m_cells.size());
    // Wraps at the start: with 4 cells, 2 goes to 1 and 0 goes to 3. An index beyond the count
    // also lands on the last cell.
    if (count > 0) SetActiveCell(m_activeIndex > 0 && m_activeIndex <= count ? m_activeIndex - 1 : count - 1);
    return 1;
}

int CMiniTACellView::OnKeyRight()
{
    const int count = static_cast<int>(m_cells.size());
    // Wraps at the end: with 4 cells, 1 goes to 2 and 3 goes to 0; a negative index also goes to
    // 0.
    if (count > 0) SetActiveCell(m_activeIndex >= 0 && m_activeIndex + 1 < count ? m_activeIndex + 1 : 0);
    return 1;
}

// ---- commands ----

int CMiniTACellView::OnCommands6101(UINT id)
{
    // The grid range is tested last, so the fixed ids win if a view's range should overlap them.
    // Ten ids map to indices 0 to 9, and ChangeGrid drops those beyond the table.
    const UINT grids = FirstGridCommand();
    if (id == 6101 || id == 6102) {
        SelectStudy(id == 6101 ? 0 : 1);
    } else if (id == 6121) {
        ShowCycleConfig();
    } else if (id >= 6193 && id <= 6196) {
        DividenMode mode;
        mode.mode = id == 6194 ? 1 : id == 6195 ? 2 : 0;
        ChangeDividenMode(mode);
        RequestData(false);
    } else if (id >= 6350 && id <= 6365) {
        ChangeHistoryType(static_cast<unsigned short>(HistoryTypeOfPeriodCommand(static_cast<int>(id))));
        RequestData(false);
    } else if (id >= 6400 && id <= 6500) {
        if (const UserCycleKey cycle = GetUserCycleByCmdId(static_cast<int>(id)); cycle.number != 0) {
            ChangeHistoryType(static_cast<unsigned short>(cycle.number));
            // Forced, unlike the branches above: the cells read again even when the chosen period
            // is the one they already have.
            RequestData(true);
        }
    } else if (id >= grids && id < grids + 10) {
        ChangeGrid(static_cast<int>(id - grids));
    }
    return 1;
}

void CMiniTACellView::SelectStudy(int window)
{
    // The picker lists main-chart formulas for window 0 and sub-chart formulas for window 1.
    std::string name;
    unsigned short period = 0;
    // A cancelled picker or an empty name leaves the cells and the stored list as they are.
    if (ChooseStudyDialog(window == 0 ? 0 : 1, this, name, period) && !name.empty()) ShowFormula(name, window);
}

void CMiniTACellView::ApplyChosenStudy(const CString& name, int window)
{
    if (!name.IsEmpty()) ShowFormula(XStr::UNC2ASC(name), window);
}

void CMiniTACellView::ShowCycleConfig()
{
    // The dialog stores and registers each period as it is added or deleted; the period menu is
    // built anew at every right click, so nothing else follows here.
    CCycleConfigDlg dlg(this);
    dlg.DoModal();
}

// ---- presses ----

BOOL CMiniTACellView::PreTranslateMessage(MSG* msg)
{
    // A double click is a message of its own and goes on to the base handling; CMiniTAView answers
    // it in OnLButtonDblClk.
    const bool press = msg->message == WM_LBUTTONDOWN || msg->message == WM_RBUTTONDOWN;
    if (press && CWnd::FromHandle(msg->hwnd) && !IsPageEditMode()) {
        CPoint screen;
        // Runs for both buttons and before ShowMenu, which needs the screen point and should find
        // the pressed cell already active. A press outside the cells keeps the active one.
        if (const int index = CellIndexOfPress(msg, screen); index >= 0) SetActiveCell(index);
        if (msg->message == WM_RBUTTONDOWN) ShowMenu(screen);
        // The cells never see button presses.
        return TRUE;
    }
    return CCellView::PreTranslateMessage(msg);
}
