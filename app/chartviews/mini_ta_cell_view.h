// CMiniTACellView: what the two grids of small K-line cells share (the multi-period view shows one
// symbol in several periods, the multi-symbol view one period for several symbols). It keeps the
// ex-rights mode and the active cell, chooses the grid from a table of sizes, passes formulas,
// ex-rights modes, zoom and formula-output toggles on to every cell, moves the active cell with
// Left and Right and with mouse presses, runs the period, ex-rights and grid commands and builds
// the context menu. The derived views decide what a symbol or a period means for their cells.
#pragma once

#include "app/pages/containers/cell_view.h"
#include "quote/series/q_dividen.h"

#include <string>
#include <vector>

class CMenu;
class CMiniTAView;

class CMiniTACellView : public CCellView {
    DECLARE_DYNAMIC(CMiniTACellView)

public:
    struct GridSize {
        int rows;
        int columns;
    };
    // The view type of every cell.
    static constexpr uint16_t kCellViewType = 14;

    BOOL PreTranslateMessage(MSG* msg) override;
    void OnMessage(XMessage* msg) override;
    void ChangeDividenMode(const DividenMode& mode) override;
    void ShowFormula(const std::string& name, int window) override;
    void RequestData(bool force) override;
    int OnKeyArrowUp() override;
    int OnKeyArrowDown() override;
    int OnKeyTab() override;
    int OnKeyLeft() override;
    int OnKeyRight() override;
    int OnKeyEnter() override { return PostViewCommand(4403); }
    int OnCommands6101(UINT id) override;

    // What the indicator picker's OK does with the chosen formula: window 0 for the main-chart
    // picker (6101), 1 for the sub-chart picker (6102).
    void ApplyChosenStudy(const CString& name, int window);
    // Grid `index` of the view's table: the index stored, cells added or removed, the cells
    // given their settings and symbols again. An index outside the table does nothing.
    void ChangeGrid(int index);
    void SetActiveCell(int index);

    int GetActiveIndex() const { return m_activeIndex; }
    const DividenMode& GetDividenMode() const { return m_divMode; }
    // The cell at the index as a small K-line view with a window; null otherwise.
    CMiniTAView* MiniCell(int index) const;

protected:
    CMiniTACellView();

    int OnCreate(LPCREATESTRUCT cs) override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }

    // ---- what the derived views decide ----
    virtual const std::vector<GridSize>& GridTable() const = 0;
    virtual UINT FirstGridCommand() const = 0;
    // The grid index of the Interface configuration, and storing a chosen one there.
    virtual int ConfiguredGrid() const = 0;
    virtual void StoreGrid(int index) = 0;
    // The formula names the cells' panes are given, in pane order.
    virtual std::vector<std::string>& StudyList() const = 0;
    // A cell just made, before it is activated.
    virtual void PrepareCell(CMiniTAView&, int) {}
    // Settings and symbols given to the cells again after a grid change.
    virtual void PushAfterGridChange() = 0;
    virtual void OnActiveCellChanged() {}
    // The period the period menu ticks; 0 leaves the period menu out.
    virtual int MenuPeriod() const = 0;
    virtual symbol_info MenuSymbol() const = 0;
    // The page entries at the top of the context menu.
    virtual void AppendPageItems(CMenu& menu) const = 0;

    // The grid of the configuration applied when it differs from the current one; true then.
    bool ApplyConfiguredGrid();
    // Every name of the study list posted to every cell with its list position as window index.
    void PostStudies() const;
    // The cells that have a window.
    std::vector<CMiniTAView*> LiveCells() const;
    bool HasActiveCell() const { return m_activeIndex >= 0 && m_activeIndex < static_cast<int>(m_cells.size()); }

    DividenMode m_divMode;
    int m_activeIndex = 0;

private:
    // The indicator picker; its choice goes where ApplyChosenStudy puts it.
    void SelectStudy(int window);
    // The period settings dialog; the next menu lists the periods it stored.
    void ShowCycleConfig();
    void ShowMenu(CPoint screen);
    void AppendPeriodMenu(CMenu& menu) const;
    void AppendDivModeMenu(CMenu& menu) const;
    void AppendGridMenu(CMenu& menu) const;
};
