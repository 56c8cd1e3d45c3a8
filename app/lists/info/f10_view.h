// CF10View (view type 44): the company-information text of the current symbol as plain,
// scrollable lines under a header with the symbol's name and code, a strip of clickable section
// titles taken from the text itself, and a quick bar to step through the symbol list or switch
// to the web form of the same information. The page comes from the local store; the view asks
// the server for it and reloads when the store reports that it arrived.
#pragma once

#include "app/charts/pane_quick_bar.h"
#include "app/lists/info/f10_text.h"
#include "app/pages/base_view.h"
#include "controls/layout/scroll_bar.h"

#include <memory>

// The quick bar in the bar font of the chart font table.
class F10QuickBar : public XWQuickBar {
public:
    explicit F10QuickBar(CWnd* owner);
    // The captions' widths in the bar's font, each with its padding.
    int ContentWidth() const;
};

class CF10View : public CBaseView {
    DECLARE_DYNCREATE(CF10View)

public:
    static constexpr int kLineHeight = 22, kHeaderHeight = 40, kTitleWidth = 180, kScrollWidth = 13;
    static constexpr UINT kHScrollId = 59904, kVScrollId = 59920;
    static constexpr int kPrevSymbol = 33101, kNextSymbol = 33102, kWebMode = 33100;

    CF10View();
    ~CF10View() override;

    uint16_t GetViewType() override { return 44; }
    const F10Text& GetText() const { return m_text; }
    int GetFirstLine() const { return m_first; }
    int GetLinesPerPage() const { return m_linesPerPage; }
    const CRect& GetSectionStrip() const { return m_rcSections; }
    const CRect& GetBody() const { return m_rcBody; }
    F10QuickBar& GetQuickBar() { return m_quickBar; }
    CSScrollBar& GetVBar() { return *m_vBar; }

    void SubscribeEvents() override;
    void RecalcLayout() override;
    void DrawContent(CDC* dc) override;
    void Activate() override;
    void Redraw() override;
    // Any real symbol is taken, the current one too: it is loaded again.
    void ChangeSymbol(const symbol_info& symbol) override;
    void RequestData(bool force) override;
    void OnF10RecoveryEvent(const EventPtr& evt) override;
    void OnQuickBarCommand(unsigned long id) override;
    int PrevSymbol() override;
    int NextSymbol() override;
    int OnKeyArrowUp() override;
    int OnKeyArrowDown() override;
    int OnKeyHome() override;
    int OnKeyEnd() override;

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;

private:
    void LoadText();
    void ApplySkin();
    void UpdateScrollBar();
    // A new first line, the bar moved with it unless `keep_bar`, the body repainted.
    void ScrollTo(int first, bool keep_bar = false);
    void LineUp();
    void LineDown();
    void PageUp();
    void PageDown();
    void GotoSection(const F10Section& section);
    const F10Section* SectionAt(CPoint point) const;
    void DrawBody(CDC* dc);
    void DrawHeader(CDC* dc);
    void DrawSections(CDC* dc);
    void InvalidateBar();

    F10Text m_text;
    int m_first = 0;
    int m_linesPerPage = 0;
    std::unique_ptr<CSScrollBar> m_hBar, m_vBar;
    F10QuickBar m_quickBar;
    CRect m_rcHeader, m_rcTitle, m_rcSections, m_rcBar, m_rcBody;
};

void RegisterF10View();
