// CRelatedSymbolsView (view type 43): the lists related to the current symbol, one tab each along
// the bottom (constituents or related indexes, the watch list, the system blocks holding it),
// shown by one quote list in the passive work mode. The tabs follow the symbol; the shown page
// follows data requests and tab clicks. Like the tabbed reports it lends its own scroll bars to
// the list's sheet.
#pragma once

#include "app/lists/blocks/related_catalogue.h"
#include "app/lists/quote/nquote_list_view.h"
#include "controls/bars/tabbed_panel.h"
#include "controls/layout/scroll_bar.h"

#include <vector>

class CRelatedSymbolsView : public CBaseView {
    DECLARE_DYNCREATE(CRelatedSymbolsView)

public:
    static constexpr UINT kStripId = 12544, kHScrollId = 59904, kVScrollId = 59920;
    static constexpr int kBarHeight = 22, kHBarWidth = 200, kVBarWidth = 14;

    CRelatedSymbolsView();
    ~CRelatedSymbolsView() override;

    uint16_t GetViewType() override { return 43; }
    CNQuoteListView* GetList() const { return m_list; }
    CSTabbedPanel& GetStrip() { return m_strip; }
    CSScrollBar& GetHBar() { return m_hBar; }
    CSScrollBar& GetVBar() { return m_vBar; }
    const std::vector<RelatedTab>& GetTabs() const { return m_tabs; }
    int GetCurrentPage() const { return m_page; }
    const CRect& GetChildRect() const { return m_rcChild; }

    void RecalcLayout() override;
    void DrawContent(CDC* dc) override;
    void Activate() override;
    void Deactivate() override;
    void Redraw() override;
    void ChangeSymbol(const symbol_info& symbol) override;
    void RequestData(bool force) override;
    // No key of its own: both hooks run the base key-release handling.
    int OnKeyDown(const MSG* msg) override { return CBaseView::OnKeyUp(msg); }
    int OnKeyUp(const MSG* msg) override { return CBaseView::OnKeyUp(msg); }

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnDestroy() override;
    BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override;

private:
    void ApplyStyle();
    void SelectPage(int page);
    // The lent bars: 1 hands a bar over, 2 shows or hides it, 3 is answered with 0.
    LRESULT OnScrollBarRequest(WPARAM bar, tagSCROLLBARREQSTR* request);

    CSTabbedPanel m_strip;
    CSScrollBar m_vBar, m_hBar;
    CNQuoteListView* m_list = nullptr;
    std::vector<RelatedTab> m_tabs;
    int m_page = 0;
    CRect m_rcCorner, m_rcChild;
};
