// CTACostView (view type 29): the chip distribution of the page's K-line symbol at the bar under
// the K-line view's cursor, drawn beside the candles on their price scale. The K-line view tells
// it period, adjustment, bar count, cursor bar and price rows through its chart state (message
// code 18); the view asks for that state (code 19) whenever it is activated. Four buttons at the
// top right choose the whole distribution, the far-term or the near-term bands, or open the
// settings, which are the program's one set (cost_settings.h).
#pragma once

#include "app/chartviews/chart_state.h"
#include "app/pages/base_view.h"
#include "platform/winui/imagelist.h"

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>
#include <vector>

class XTAData;
class XTAMemory;
class XWTACost;

// Both minute-based (1 to 6, 1000 to 1999) or both second-based (201 to 204).
bool IsSameHistoryFamily(unsigned short a, unsigned short b);

class CTACostView : public CBaseView {
    DECLARE_DYNCREATE(CTACostView)

public:
    static constexpr int kButtons = 4;
    static constexpr int kSettingsButton = 3;
    // Bars read beyond the K-line view's count, so that its oldest bar has a history too.
    static constexpr int kExtraBars = 200;
    // Message code the view posts to its owner frame to ask for the chart state.
    static constexpr int kAskChartStateCode = 19;

    // What the settings dialog hands back on OK.
    struct DialogChoice {
        std::vector<int> farCycles;
        std::vector<int> nearCycles;
        int calcType = 0;
        double tradeRateRatio = 1.0;
    };

    CTACostView();
    ~CTACostView() override;

    uint16_t GetViewType() override { return 29; }
    void SubscribeEvents() override;
    void RecalcLayout() override;
    void DrawContent(CDC* dc) override;
    void RegisterViewSymbols() override;
    void Activate() override;
    void Redraw() override;
    void OnStaMemoryEvent(const EventPtr& evt) override;
    void OnNewMemoryEvent(const EventPtr& evt) override;
    void OnMemoryRecoveryEvent(const EventPtr& evt) override;
    void OnTmkRecoveryEvent(const EventPtr& evt) override;
    void OnNewTmkEvent(const EventPtr& evt) override;
    void OnHistoryRecoveryEvent(const EventPtr& evt) override;
    void OnOtherMessage(XMessage* msg) override;
    void ChangeSymbol(const symbol_info& symbol) override;
    void RequestData(bool force) override;

    // The K-line view's state: a new period, adjustment or bar count reloads the bars, a new
    // cursor bar recalculates, a new price range only re-maps. Another symbol is ignored.
    void ApplyChartState(const ChartState& state);
    // The distribution at the bar time with the program's settings.
    void ApplyCost();
    // A click on button 0 to 2 makes that cost type the program's; 3 opens the settings.
    void ClickButton(int button);
    // The settings dialog's OK: its lists and calculation are the program's, saved and used.
    void ApplyDialogChoice(const DialogChoice& choice);
    // The bars the view reads (tests give bars made in memory).
    void ReplaceTAData(const boost::shared_ptr<XTAData>& data);

    XWTACost& GetPane() const { return *m_pane; }
    const std::vector<CRect>& GetButtonRects() const { return m_buttons; }
    int GetSelectedButton() const { return m_selected; }
    int GetCount() const { return m_count; }
    const qen::xdatetime& GetBarTime() const { return m_barTime; }
    int GetCalculations() const { return m_calculations; }

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    // Also answers the inspection socket's question for the texts drawn (ta_cost_view_probe.cpp).
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override;

private:
    void OnMemoryOf(const symbol_info& symbol);
    void OnIntradayBars(const symbol_info& symbol, unsigned short type);
    // Top and Bottom (screen rows) as rows of the client.
    void ClientRows(int& top, int& bottom);
    void ApplyMapping();
    // The cost settings dialog on the program's settings; its OK goes to ApplyDialogChoice.
    void OpenSettingsDialog();

    std::unique_ptr<XWTACost> m_pane;
    std::string m_name;
    int m_digits = 2;
    unsigned short m_historyType = 0;
    DividenMode m_divMode;
    int m_count = 0;
    int m_top = 0;
    int m_bottom = 0;
    double m_minPrice = 0;
    double m_maxPrice = 0;
    double m_cursorPrice = 0;
    qen::xdatetime m_barTime;
    boost::shared_ptr<XTAData> m_data;
    boost::shared_ptr<XTAMemory> m_memory;
    std::vector<CRect> m_buttons;
    CImageList m_images;
    int m_selected = 1;
    int m_calculations = 0;
};

void RegisterCostView();
