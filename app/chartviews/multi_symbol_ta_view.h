// CMultiSymbolTAView (view type 16): one period for a page of the screen's symbol list, one
// symbol per small K-line cell. PgUp and PgDn page through the list, F8 steps the period, Left
// and Right move the active cell, whose symbol is the screen's current symbol. The grid is one
// of five sizes, kept in the Interface configuration.
#pragma once

#include "app/chartviews/mini_ta_cell_view.h"

class CMultiSymbolTAView : public CMiniTACellView {
    DECLARE_DYNCREATE(CMultiSymbolTAView)

public:
    static constexpr uint16_t kViewType = 16;
    static constexpr UINT kFirstGridCommand = 6240;
    // The page list when the screen has none.
    static constexpr int kFallbackPage = 1201;
    // Cells before the current symbol's on the first page shown.
    static constexpr int kLeadCells = 4;

    CMultiSymbolTAView();

    uint16_t GetViewType() override { return kViewType; }
    void Activate() override;
    void ChangeSymbol(const symbol_info& symbol) override;
    void ChangeHistoryType(unsigned short type) override;
    int PostViewCommand(UINT id) override;
    int OnKeyF5() override { return PostViewCommand(4404); }
    int OnKeyF8() override;
    // PgUp and PgDn: the previous or next page of the list.
    int PrevSymbol() override;
    int NextSymbol() override;

    // Symbols of the page into the cells; cell 0 becomes the active cell.
    void FillCells();

    unsigned short GetHistoryType() const { return m_historyType; }
    const std::vector<symbol_info>& GetSymbolList() const { return m_symbols; }
    int GetFirstPosition() const { return m_first; }
    // The cell's symbol: list[first + cell] when inside the list, else empty.
    symbol_info SymbolOfCell(int cell) const;

protected:
    const std::vector<GridSize>& GridTable() const override;
    UINT FirstGridCommand() const override { return kFirstGridCommand; }
    int ConfiguredGrid() const override;
    void StoreGrid(int index) override;
    std::vector<std::string>& StudyList() const override;
    void PushAfterGridChange() override;
    void OnActiveCellChanged() override;
    int MenuPeriod() const override { return m_historyType; }
    symbol_info MenuSymbol() const override { return SymbolOfCell(m_activeIndex); }
    void AppendPageItems(CMenu& menu) const override;

private:
    // The period, the ex-rights mode and the study list to every cell.
    void PushSettings() const;

    unsigned short m_historyType = 101;
    std::vector<symbol_info> m_symbols;
    int m_first = 0;
};

void RegisterMultiSymbolTAView();
