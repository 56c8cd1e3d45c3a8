// CMultiCycleTAView (view type 18): the screen's current symbol in several periods, one small
// K-line cell per period. The periods come from a process-wide table of nine that every
// multi-period view shares; a period chosen for the active cell replaces its table entry and is
// saved at once. The grid is one of three sizes, kept in the Interface configuration.
#pragma once

#include "app/chartviews/mini_ta_cell_view.h"

#include <array>

class CMultiCycleTAView : public CMiniTACellView {
    DECLARE_DYNCREATE(CMultiCycleTAView)

public:
    static constexpr uint16_t kViewType = 18;
    static constexpr UINT kFirstGridCommand = 6250;
    static constexpr size_t kPeriodCount = 9;
    using PeriodTable = std::array<unsigned short, kPeriodCount>;

    CMultiCycleTAView();

    uint16_t GetViewType() override { return kViewType; }
    void Activate() override;
    void ChangeSymbol(const symbol_info& symbol) override;
    void ChangeHistoryType(unsigned short type) override;
    int PostViewCommand(UINT id) override;

    // The periods of cells 0 to 8, shared by every multi-period view.
    static const PeriodTable& GetPeriodTable() { return Periods(); }

protected:
    const std::vector<GridSize>& GridTable() const override;
    UINT FirstGridCommand() const override { return kFirstGridCommand; }
    int ConfiguredGrid() const override;
    void StoreGrid(int index) override;
    std::vector<std::string>& StudyList() const override;
    void PrepareCell(CMiniTAView& cell, int index) override;
    void PushAfterGridChange() override;
    int MenuPeriod() const override;
    symbol_info MenuSymbol() const override { return m_symbol; }
    void AppendPageItems(CMenu& menu) const override;

private:
    static PeriodTable& Periods();
    static unsigned short PeriodOfCell(int index);
    // Cell i's period and the ex-rights mode, then the study list, to the cells.
    void PushSettings() const;
    // The view's symbol to every cell, with a reload of its drawings and a data request.
    void PushSymbol() const;
};

void RegisterMultiCycleTAView();
