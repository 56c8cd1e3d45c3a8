// CMiniTAView (view type 14): a compact K-line chart of one symbol in one period, the K-lines with
// "MA" above "VOL", without cross-hair, quick bars or menu; a double click opens the full K-line
// page. It stands alone in a page or, mostly, as a cell of the multi-period and multi-symbol cell
// views, which drive it with in-process messages. CIndexMiniTAView (20) charts the main index of
// whatever symbol it is given.
#pragma once

#include "app/pages/base_view.h"
#include "platform/winui/probe.h"

#include <boost/shared_ptr.hpp>

#include <array>
#include <string>
#include <vector>

class XTAData;
class XTAMemory;
class XWTAStudy;

class CMiniTAView : public CBaseView {
    DECLARE_DYNCREATE(CMiniTAView)

public:
    static constexpr int kMinCount = 8;
    // History reads ask for this many bars beyond the visible count.
    static constexpr int kExtraBars = 120;

    CMiniTAView();
    ~CMiniTAView() override;

    uint16_t GetViewType() override { return 14; }
    void SubscribeEvents() override;
    void RecalcLayout() override;
    void DrawContent(CDC* dc) override;
    void RegisterViewSymbols() override;
    void Redraw() override;
    void OnStaMemoryEvent(const EventPtr& evt) override;
    void OnNewMemoryEvent(const EventPtr& evt) override;
    void OnMemoryRecoveryEvent(const EventPtr& evt) override;
    void OnTmkRecoveryEvent(const EventPtr& evt) override;
    void OnNewTmkEvent(const EventPtr& evt) override;
    void OnHistoryRecoveryEvent(const EventPtr& evt) override;
    void ChangeSymbol(const symbol_info& symbol) override;
    void ChangeHistoryType(unsigned short type) override;
    void ChangeDividenMode(const DividenMode& mode) override;
    void ShowFormula(const std::string& name, int window) override;
    void RequestData(bool force) override;
    void ShowStudy(const symbol_info& symbol, unsigned short type, const std::string& formula) override;
    int OnKeyTab() override;
    int OnKeyArrowUp() override { return ZoomIn(); }
    int OnKeyArrowDown() override { return ZoomOut(); }
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnActivateView(BOOL activate, CView* activate_view, CView* deactive_view) override;

    // What the cell views ask of a cell.
    unsigned short GetHistoryType() const { return m_historyType; }
    const DividenMode& GetDividenMode() const { return m_divMode; }
    bool IsFormulaShown() const;
    void ShowFormula(bool show);
    void SetCellActive(bool active);
    void GetFormulaNames(std::vector<std::string>& names) const;

    int ZoomIn();
    int ZoomOut();
    // The counts one zoom step makes of a count (at least 8).
    static int ZoomedInCount(int count);
    static int ZoomedOutCount(int count);
    // The bars the view reads (tests give bars made in memory).
    void ReplaceTAData(const boost::shared_ptr<XTAData>& data);

    XWTAStudy& GetPane(int n) const { return *m_panes[static_cast<size_t>(n)]; }
    int GetVisibleCount() const { return m_visibleCount; }
    int GetCalculations() const { return m_calculations; }

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    bool IsCell() const;

private:
    void OnMemoryOf(const symbol_info& symbol);
    void OnIntradayBars(const symbol_info& symbol, unsigned short type);
    // Binds both panes to the data and asks for one deferred calculation.
    void Refresh();
    void PostCalculation();
    void CalculatePanes();
    void ApplyCounts();
    void ApplyFirstIndex();
    void RecalcAndInvalidate();
    void LoadDrawings();
    void InvalidatePanes();
    // The inspection socket's question for the titles as drawn (mini_ta_view_probe.cpp).
    void AnswerDrawnTitles(qen::winui::ProbeLines& lines) const;

    std::array<XWTAStudy*, 2> m_panes{};
    unsigned short m_historyType = 101;
    DividenMode m_divMode;
    boost::shared_ptr<XTAData> m_data;
    boost::shared_ptr<XTAMemory> m_memory;
    int m_firstIndex = 0;
    int m_visibleCount = 48;
    int m_calculations = 0;
};

class CIndexMiniTAView : public CMiniTAView {
    DECLARE_DYNCREATE(CIndexMiniTAView)

public:
    uint16_t GetViewType() override { return 20; }
    // A stock is replaced by its main index; an index stays.
    void ChangeSymbol(const symbol_info& symbol) override;
};

void RegisterMiniTAViews();
