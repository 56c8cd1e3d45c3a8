// The intraday price pane: for one symbol and 1 to 10 trading days, the price area (title row,
// price curve, average curve, an index's advance/decline sticks, up to three overlay symbols on
// the same percentage range, the call-auction strips) over the volume area (title row, minute
// volume sticks, a settlement market's open interest, the auction volumes). On the screen it adds
// the cross-hair, the value label at the cursor and the info panel of the minute under the
// cross-hair. The owner binds the data objects (not owned), then calls Recalc and Layout.
//
// Minute index k = day slot x minutes per day + minute of the day; slot 0 is the oldest day.
#pragma once

#include "app/charts/chart_arrays.h"
#include "app/charts/chart_pane.h"
#include "base/symbol_info.h"
#include "base/xdate.h"

#include <array>
#include <memory>
#include <vector>

class XAucData;
class XChartAucPrice;
class XChartAucVol;
class XChartColorStick;
class XChartCurve;
class XChartMinAxis;
class XChartMinVolStick;
class XChartObject;
class XChartTitle;
class XLabelLayout;
class XMinContext;

class XWMin : public XWindow {
public:
    static constexpr int kMaxDays = 10;
    static constexpr int kOverlaySlots = 3;
    static constexpr int kTitleHeight = 18;
    // Title modes.
    enum { kNoTitle = 0, kLegend = 1, kNameOnly = 2, kNameAndQuote = 3, kNamePriceRatio = 4 };

    explicit XWMin(CWnd* owner);
    ~XWMin() override;

    void SetSymbol(const symbol_info& symbol);
    void SetMinCount(int minutes);
    // Kept within 1 .. 10.
    void SetDays(int days);
    int GetMinCount() const { return m_minutes; }
    int GetDays() const { return m_days; }
    // False (the pane cleared) without data or without a day.
    bool SetData(XMinContext* data);
    // Slots are taken in order: false for a slot past the next free one.
    bool SetOverlayData(int slot, XMinContext* data);
    void ClearOverlays();
    int GetOverlayCount() const { return m_overlayCount; }
    bool SetAucData(XAucData* data);
    // Takes effect at the next Layout, Recalc and paint.
    void ShowAuction(bool show) { m_auctionShown = show; }
    bool IsAuctionShown() const { return m_auctionShown; }
    void SetAuctionWidth(int width) { m_auctionWidth = width; }
    int GetAuctionWidth() const { return m_auctionWidth; }
    void SetCloseAuctionWidth(int width) { m_closeAuctionWidth = width; }
    int GetCloseAuctionWidth() const { return m_closeAuctionWidth; }
    void SetAuctionBkColor(COLORREF color);
    void ShowPinButton(bool show) { m_pinShown = show; }
    void SetTitleMode(int mode) { m_titleMode = mode; }
    void SetActive(bool active);
    XChartMinAxis* GetPriceAxis() { return m_priceAxis.get(); }
    XChartMinAxis* GetVolumeAxis() { return m_volumeAxis.get(); }
    // False without data.
    bool BuildTitle();
    void BuildGrid();

    // Read-outs for the owner and the tests.
    const std::vector<qen::xdate>& GetDayDates() const { return m_dayDates; }
    const XDoubleArray& GetDayPreCloses() const { return m_dayPreCloses; }
    XChartCurve* GetPriceCurve() { return m_price.get(); }
    XChartCurve* GetAverageCurve() { return m_average.get(); }
    XChartCurve* GetOverlayCurve(int slot) { return m_overlays[static_cast<size_t>(slot)].get(); }
    XChartCurve* GetOpenInterestCurve() { return m_openInterest.get(); }
    XChartColorStick* GetColorSticks() { return m_colorSticks.get(); }
    XChartMinVolStick* GetVolumeSticks() { return m_volumes.get(); }
    XChartAucPrice* GetAuctionPrice(bool closing) { return (closing ? m_closePrice : m_openPrice).get(); }
    XChartAucVol* GetAuctionVolume(bool closing) { return (closing ? m_closeVolume : m_openVolume).get(); }
    XChartTitle* GetTitle(int row) { return (row == 2 ? m_title2 : m_title1).get(); }
    const CRect& GetPriceArea() const { return m_priceArea; }
    const CRect& GetVolumeArea() const { return m_volumeArea; }

    void SetDigits(int digits) override;
    void Clear() override;
    void SetVisibleCount(int count) override;
    int GetVisibleCount() override { return m_minutes * m_days; }
    void Recalc() override;
    void Layout() override;
    void ApplyColors() override;
    int IndexFromPoint(const POINT* point) override;
    void SetCrossIndex(int index) override;
    int OnLButtonDown(UINT flags, int x, int y) override;
    int OnLButtonDblClk(UINT flags, int x, int y) override;
    void DrawContent(CDC* dc) override;
    void DrawOverlay(CDC* dc) override;
    void DrawCross(CDC* dc) override;
    void DrawInfo(CDC* dc) override;
    virtual void DrawCrossPanel(CDC* dc);
    // The gradient under the price curve, clipped to the area below it; pane-local.
    void DrawPriceFill(CDC* dc, const RECT& plot);

private:
    bool IsSettlement() const;
    bool IsIndex() const;
    double PreClose() const;
    // The plot between the strips of an axis, pane-local.
    CRect PricePlot() const;
    CRect VolumePlot() const;
    void ApplyChartColors();
    void ForEachChartObject(void (*fn)(XChartObject&));
    void FillMainSeries(XMinContext& data, int n);
    double PriceRangeReach();
    void SetVolumeRanges();
    void AddPriceRows();
    void AddVolumeRows();
    void AddMinuteLines();
    void BuildLegend();
    void BuildQuote();
    void DrawPanelRows(CDC* dc, int index);

    symbol_info m_symbol;
    int m_minutes = 240;
    int m_days = 1;
    int m_overlayCount = 0;
    int m_digits = 2;
    bool m_auctionShown = false;
    int m_auctionWidth = 0;
    int m_closeAuctionWidth = 0;
    bool m_pinShown = false;
    XMinContext* m_data = nullptr;
    std::array<XMinContext*, kOverlaySlots> m_overlayData{};
    XAucData* m_aucData = nullptr;
    std::vector<qen::xdate> m_dayDates;
    XDoubleArray m_dayPreCloses;
    XDoubleArray m_series;
    XDoubleArray m_amounts;
    XDoubleArray m_openInterests;
    CRect m_title1Rect, m_priceArea, m_volumeArea, m_title2Rect;
    std::unique_ptr<XLabelLayout> m_labels;
    int m_titleMode = kLegend;
    CFont* m_narrowFont;

    std::unique_ptr<XChartTitle> m_title1, m_title2;
    std::unique_ptr<XChartMinAxis> m_priceAxis, m_volumeAxis;
    std::unique_ptr<XChartCurve> m_price, m_average;
    std::unique_ptr<XChartColorStick> m_colorSticks;
    std::array<std::unique_ptr<XChartCurve>, kOverlaySlots> m_overlays;
    std::unique_ptr<XChartMinVolStick> m_volumes;
    std::unique_ptr<XChartCurve> m_openInterest;
    std::unique_ptr<XChartAucPrice> m_openPrice, m_closePrice;
    std::unique_ptr<XChartAucVol> m_openVolume, m_closeVolume;
};

// Settlement markets (quoted against the previous settlement, with open interest).
bool XIsSettlementMarket(unsigned market);
