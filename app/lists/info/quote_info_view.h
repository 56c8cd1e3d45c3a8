// The quote information panels: the live figures of the current symbol as a vertical table of
// labelled rows. Which rows and cells there are comes from three row layouts of the
// configuration (stocks, indexes, futures); each cell that names an item number shows that item
// of the symbol's snapshot, formatted and coloured by the item-number catalogue.
// CQuoteInfoView (view type 5) is the top panel of the symbol quote tabs, which size it by its
// preferred height; CQuoteInfoExView (view type 45) is one of their lower tabs and pages its
// rows on a click.
#pragma once

#include "app/pages/base_view.h"
#include "app/pages/row_layout_reader.h"
#include "app/pages/row_list_chart.h"

#include <array>
#include <cstdint>
#include <vector>

namespace qen::rs {
class recordset;
}

class CQuoteInfoPanel : public CBaseView {
public:
    using CellMap = CRowLayoutReader::CellMap;

    CQuoteInfoPanel();
    ~CQuoteInfoPanel() override;

    // 0 stock table, 1 index table, 2 futures table.
    int GetTableKind() const { return m_kind; }
    const XRowListChart& GetTable() const { return m_tables[static_cast<size_t>(m_kind)]; }
    // The text cell of the current table that shows the item; null when none does.
    XCellString* GetTextCell(uint16_t item) const;
    float GetReferencePrice() const { return m_reference; }
    // The first record of a snapshot read into the cells of the current table.
    void Fill(const qen::rs::recordset& rs);

    void SubscribeEvents() override;
    int GetPreferredHeight() override;
    void RecalcLayout() override;
    void DrawContent(CDC* dc) override;
    void RegisterViewSymbols() override;
    void Redraw() override;
    void ChangeSymbol(const symbol_info& symbol) override;
    void RequestData(bool force) override;
    void OnBlockChanged(const block_info& block) override;
    void OnMarketActionEvent(const EventPtr& evt) override;
    void OnStaMemoryEvent(const EventPtr& evt) override;
    void OnNewMemoryEvent(const EventPtr& evt) override;
    void OnMemoryRecoveryEvent(const EventPtr& evt) override;

protected:
    // The layout tree of a table kind.
    virtual const boost::property_tree::ptree& Layout(int kind) const = 0;
    // Items of the snapshot this panel never writes into its cells (besides code and name).
    virtual bool IsExcluded(uint16_t item) const = 0;
    // What colour rule 103 compares with.
    virtual double RatioBase() const = 0;
    // Whether the name cell shows the symbol's mark.
    virtual bool ShowsMarks() const = 0;
    // Fills what the snapshot does not hold, for the items asked for.
    virtual void FillMore(const std::vector<uint16_t>&) {}

    int OnCreate(LPCREATESTRUCT cs) override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }

    CellMap& CurrentMap() { return m_maps[static_cast<size_t>(m_kind)]; }
    XRowListChart& CurrentTable() { return m_tables[static_cast<size_t>(m_kind)]; }
    // Reads the snapshot into the cells and invalidates.
    void Load();
    // The code and name cells; the mark in its own colour when `own_mark_colour`.
    void SetIdentityCells(bool own_mark_colour);

private:
    void BuildTables();
    void RenameEarnings(unsigned period);
    bool IsCurrent(const symbol_info& symbol) const { return symbol.market == m_symbol.market && symbol.code == m_symbol.code; }

    std::array<XRowListChart, 3> m_tables;
    std::array<CellMap, 3> m_maps;
    int m_kind = 0;
    float m_reference = 0;
};

class CQuoteInfoView : public CQuoteInfoPanel {
    DECLARE_DYNCREATE(CQuoteInfoView)

public:
    uint16_t GetViewType() override { return 5; }
    void Activate() override;

protected:
    const boost::property_tree::ptree& Layout(int kind) const override;
    bool IsExcluded(uint16_t item) const override { return item == 40003; }
    double RatioBase() const override { return 0.1; }
    bool ShowsMarks() const override { return true; }
};

class CQuoteInfoExView : public CQuoteInfoPanel {
    DECLARE_DYNCREATE(CQuoteInfoExView)

public:
    uint16_t GetViewType() override { return 45; }
    void Activate() override;

protected:
    const boost::property_tree::ptree& Layout(int kind) const override;
    bool IsExcluded(uint16_t) const override { return false; }
    double RatioBase() const override { return 1; }
    bool ShowsMarks() const override { return false; }
    void FillMore(const std::vector<uint16_t>& items) override;
    // Any click turns to the next page of rows.
    void OnLButtonDown(UINT flags, CPoint point) override;
};
