// CTAYunInfoView (view type 39), the cloud value panel: the server-computed analysis values of the
// current symbol and of its reference index, in rows of cells laid out by TAYunInfo.xml (one layout
// for stocks, one for indexes, one for futures). Cells of source items 7000 and above belong to the
// market as a whole, so a stock shows them from its index; the rest from the stock itself.
#pragma once

#include "app/pages/base_view.h"
#include "app/pages/row_layout_reader.h"
#include "app/pages/row_list_chart.h"
#include "base/recordset.h"
#include "data/item_registry.h"

#include <array>
#include <cstdint>
#include <vector>


class CTAYunInfoView : public CBaseView {
    DECLARE_DYNCREATE(CTAYunInfoView)

public:
    using CellMap = CRowLayoutReader::CellMap;
    enum LayoutKind { kStock = 0, kIndex = 1, kFutures = 2 };
    // A cell whose item has a type record, which names the source field and the period of the
    // snapshot record that fills it.
    struct ValueCell {
        XCellBase* cell = nullptr;
        bool analysis = false;  // an analysis (TA) item, whose source field the read asks for
        ItemNoTypeInfo_t info;
    };

    CTAYunInfoView();
    ~CTAYunInfoView() override;

    int GetLayoutKind() const { return m_kind; }
    const symbol_info& GetCompanion() const { return m_companion; }
    const XRowListChart& GetLayout() const { return m_layouts[static_cast<size_t>(m_kind)]; }
    // The cell of the layout in use that shows the item; null when none does.
    XCellBase* GetCell(uint16_t item) const;
    // Fills the cells of the layout in use from a TA snapshot of `owner` (the current symbol or
    // the companion).
    void FillValues(const qen::rs::recordset& records, const symbol_info& owner);
    // The cloud items of the layout in use for the symbols, symbol by symbol.
    std::vector<clouditem_info> CollectCloudItems(const std::vector<symbol_info>& symbols) const;

    uint16_t GetViewType() override { return 39; }
    void SubscribeEvents() override;
    int GetPreferredHeight() override;
    void RecalcLayout() override;
    void DrawContent(CDC* dc) override;
    void RegisterViewSymbols() override;
    void Redraw() override;
    void ChangeSymbol(const symbol_info& symbol) override;
    void RequestData(bool force) override;
    void OnMarketActionEvent(const EventPtr& evt) override;
    void OnNewTaMemoryEvent(const EventPtr& evt) override;
    void OnTaMemoryRecoveryEvent(const EventPtr& evt) override;

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }

private:
    void BuildLayouts();
    void SetIdentityCells();
    // Reads the symbol's TA snapshot into the cells of the layout in use.
    void Reload(const symbol_info& symbol);
    // The current symbol, then the companion when it is another symbol.
    std::vector<symbol_info> ShownSymbols() const;
    bool RegisterShownSymbols();
    CellMap& CurrentMap() { return m_maps[static_cast<size_t>(m_kind)]; }
    XRowListChart& CurrentLayout() { return m_layouts[static_cast<size_t>(m_kind)]; }

    std::array<XRowListChart, 3> m_layouts;
    std::array<CellMap, 3> m_maps;
    // Per layout, found when it is read rather than at each reload (every look-up goes through
    // the locked item registry): its value cells, and a record set of the snapshot fields they
    // show, which each reload reads into.
    std::array<std::vector<ValueCell>, 3> m_valueCells;
    std::array<qen::rs::recordset, 3> m_snapshots;
    int m_kind = kStock;
    symbol_info m_companion;
    CRect m_lowerArea;
};

// The layout kind of a symbol: futures for the markets 5 to 9 and 11, else index or stock.
int TAYunLayoutKind(const symbol_info& symbol);
