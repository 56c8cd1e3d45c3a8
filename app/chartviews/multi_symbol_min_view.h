// CMultiSymbolMinView: view type 17, a grid of small intraday cells showing a page of the
// screen's symbol list, one symbol per cell, with one active cell. PgUp and PgDn page through
// the list, Left and Right move the active cell, a click picks it; the grid size is one of five
// layouts, kept in the Interface configuration's "MinMultiSymbolNum".
#pragma once

#include "app/pages/containers/cell_view.h"

#include <vector>

class CMiniMinView;

class CMultiSymbolMinView : public CCellView {
    DECLARE_DYNCREATE(CMultiSymbolMinView)

public:
    static constexpr uint16_t kViewType = 17;
    static constexpr UINT kFirstLayoutCommand = 6510;
    static constexpr int kLayoutCount = 5;
    // The page list when the screen has none.
    static constexpr int kFallbackPage = 1201;
    // Cells before the current symbol's on the first page shown.
    static constexpr int kLeadCells = 4;

    struct GridLayout {
        int rows;
        int columns;
    };
    static constexpr GridLayout kLayouts[kLayoutCount] = {{2, 2}, {2, 3}, {3, 3}, {3, 4}, {4, 4}};

    CMultiSymbolMinView();

    BOOL PreTranslateMessage(MSG* msg) override;
    uint16_t GetViewType() override { return kViewType; }
    void Activate() override;
    void OnMessage(XMessage* msg) override;
    void ChangeSymbol(const symbol_info& symbol) override;
    void RequestData(bool force) override;
    int OnKeyF5() override { return PostViewCommand(4405); }
    int OnKeyEnter() override { return PostViewCommand(4402); }
    // PgUp and PgDn (and the wheel): the previous or next page of the list.
    int PrevSymbol() override;
    int NextSymbol() override;
    int OnKeyLeft() override;
    int OnKeyRight() override;
    int OnCommands6501(UINT id) override;

    // Symbols of the page into the cells; cell 0 becomes the active cell.
    void FillCells();
    void SetActiveCell(int index);
    // Command 6510 to 6514: the layout stored and saved, the grid changed when it differs.
    void SetLayout(UINT command);

    const std::vector<symbol_info>& GetSymbolList() const { return m_symbols; }
    int GetPageStart() const { return m_pageStart; }
    int GetActiveIndex() const { return m_activeIndex; }
    // The cell's symbol: list[page start + cell] when inside the list, else empty.
    symbol_info SymbolOfCell(int cell) const;

protected:
    int OnCreate(LPCREATESTRUCT cs) override;

private:
    void ShowMenu(CPoint screen);
    // A mouse press anywhere in the container or its cells; true when taken.
    bool OnPress(const MSG* msg);

    std::vector<symbol_info> m_symbols;
    int m_pageStart = 0;
    int m_activeIndex = 0;
};

// Registers the multi-symbol intraday view (17) with the view factory.
void RegisterMultiSymbolMinView();
