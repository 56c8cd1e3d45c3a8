// CWebF10View (view type 25): the company-information web page of the current symbol, under a top strip with the
// quick bar that steps through the symbol list or switches to the text form. Keys typed in the browser reach the
// view's key table, so PgDn in the page steps to the next symbol.
#pragma once

#include "app/lists/info/f10_view.h"
#include "app/lists/web/web_view.h"

#include <optional>

class CWebF10View : public CWebView {
    DECLARE_DYNCREATE(CWebF10View)

public:
    static constexpr int kStripHeight = 16;
    static constexpr UINT kTextF10Page = 4435;

    CWebF10View();
    ~CWebF10View() override;

    uint16_t GetViewType() override { return 25; }
    F10QuickBar& GetQuickBar() { return m_quickBar; }
    const CRect& GetBrowserArea() const { return m_rcBrowser; }
    // The address the view would load for its symbol; nothing outside the markets that have pages.
    std::optional<std::wstring> BuildAddress() const;

    void RecalcLayout() override;
    void DrawContent(CDC* dc) override;
    void RequestData(bool force) override;
    void Redraw() override;
    // Any real symbol is taken, the current one too: it is loaded again.
    void ChangeSymbol(const symbol_info& symbol) override;
    void OnQuickBarCommand(unsigned long id) override;
    void OnBrowserCreated() override;
    bool OnKeyEvent(const MSG* message) override { return PostBrowserKey(message); }

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    // The wheel scrolls the page, not the symbol list.
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override { return CView::OnMouseWheel(flags, delta, point); }

private:
    void InvalidateBar();

    F10QuickBar m_quickBar;
    CRect m_rcStrip, m_rcBrowser, m_rcBar;
};
