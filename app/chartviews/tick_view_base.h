// What the tick list and the price-volume table views share: one paged list pane over the whole
// client area and the tick data of the view's symbol, read again on every tick, snapshot and new
// trading day of that symbol; PgUp shows an older page (and reads further back), PgDn a newer one.
#pragma once

#include "app/pages/base_view.h"
#include "data/xtickdata.h"
#include "platform/winui/probe.h"

#include <memory>

class XWPagedList;

class CTickViewBase : public CBaseView {
public:
    ~CTickViewBase() override;

    void SubscribeEvents() override;
    void RecalcLayout() override;
    void DrawContent(CDC* dc) override;
    void RegisterViewSymbols() override;
    void Activate() override;
    void Redraw() override;
    void OnMarketActionEvent(const EventPtr& evt) override;
    void OnNewMemoryEvent(const EventPtr& evt) override;
    void OnMemoryRecoveryEvent(const EventPtr& evt) override;
    void OnTickRecoveryEvent(const EventPtr& evt) override;
    void OnNewTickEvent(const EventPtr& evt) override;
    void ChangeSymbol(const symbol_info& symbol) override;
    void RequestData(bool force) override;
    // PgUp: an older page, the ticks read again with a server request.
    int PrevSymbol() override;
    // PgDn: a newer page, nothing read.
    int NextSymbol() override;

    XTickData& GetTickData() { return m_data; }
    // Reads that asked the server (refreshes and PgUp).
    int GetServerReads() const { return m_serverReads; }

protected:
    CTickViewBase();

    // The derived view's pane, made in its constructor (the pane needs the view as its owner).
    void SetPane(std::unique_ptr<XWPagedList> pane);
    XWPagedList& Pane() { return *m_pane; }

    // The ticks read again; the pane takes what it needs from them.
    virtual void ReadTicks(bool request) = 0;
    // The pane's share of a symbol change (the name and digits are set already).
    virtual void ShowSymbol(const symbol_info& symbol) = 0;
    // Back to the quote list, or to the page of the full view when set.
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    // The inspection socket's question for the rows: answered from ProbeRows (tick_view_probe.cpp).
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override;
    // What the view holds for the inspection socket: a line naming the view and its symbol, then a
    // line per row of its pane.
    virtual void ProbeRows(qen::winui::ProbeLines& lines) = 0;

    // The page a double click opens (the narrow forms' full page); 0: the quote list.
    UINT m_doubleClickPage = 0;

private:
    bool IsOwnSymbol(const symbol_info& symbol) const { return symbol == m_symbol; }
    void ReadAndShow(bool request);
    void InvalidatePane();

    std::unique_ptr<XWPagedList> m_pane;
    XTickData m_data;
    int m_serverReads = 0;
};
