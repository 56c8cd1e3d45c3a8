// The control panel of the K-line training view: the symbol's title and the values of the newest
// revealed bar, the simulated account and position, and ten buttons. It runs a training: the
// set-up, the next day (by hand or on the view's autoplay timer) and the orders, through the
// process-wide paper-trading engine.
#pragma once

#include "app/backtest/drill/xbutton.h"
#include "base/symbol_info.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CDC;
class CDrillTAView;
struct SimPosition;

class CDrillCtrlView {
public:
    enum Command {
        kStart = 6801,
        kNextDay = 6802,
        kAutoPlay = 6803,
        kBuy = 6804,
        kSell = 6805,
        kDetail = 6806,
        kOpenLong = 6807,
        kCloseLong = 6808,
        kOpenShort = 6809,
        kCloseShort = 6810,
    };
    static constexpr int kButtons = 10;
    static constexpr int kTitleBand = 150, kAccountBand = 90, kButtonBand = 90, kPositionBand = 120;
    static constexpr int kButtonWidth = 70, kButtonHeight = 24, kButtonGap = 10;

    explicit CDrillCtrlView(CDrillTAView* view);
    virtual ~CDrillCtrlView();
    CDrillCtrlView(const CDrillCtrlView&) = delete;
    CDrillCtrlView& operator=(const CDrillCtrlView&) = delete;

    virtual void ApplyColors();
    virtual void OnCommand(UINT id);

    void SetRect(const RECT& rect);
    const CRect& GetRect() const { return m_rect; }
    void Draw(CDC* dc);
    // Each returns whether the panel was redrawn.
    bool OnMouseMove(UINT flags, int x, int y);
    bool OnLButtonDown(UINT flags, int x, int y);
    bool OnLButtonUp(UINT flags, int x, int y);

    // The steps of a training, also reached by the commands.
    void StartTraining();
    void NextDay();
    void ToggleAutoPlay();
    // One tick of the autoplay timer.
    void AutoStep();

    bool IsStarted() const { return m_started; }
    bool IsAutoPlay() const { return m_autoPlay; }
    bool IsHidden() const { return m_hideCode; }
    const symbol_info& GetSymbol() const { return m_symbol; }
    int32_t GetAccount() const { return m_account; }
    double GetCapital() const { return m_capital; }
    float GetFeeRate() const { return m_feeRate; }
    XButton* GetButton(int command);
    const std::vector<XButton*>& GetShownButtons() const { return m_shown; }
    // The labelled cells of the last drawing (title, account and position bands), label and text
    // as a trader reads them: what the inspection socket tells of the panel.
    const std::vector<std::pair<std::wstring, std::wstring>>& GetDrawnCells() const { return m_drawnCells; }

    // Among the symbols of the markets, the first from a random start (walking on cyclically)
    // whose held day bars number at least `count`; empty when none qualifies.
    symbol_info PickRandomSymbol(const std::vector<uint8_t>& markets, int count) const;
    static bool IsFuturesMarket(uint8_t market);

private:
    void UpdateButtonStates();
    void LayoutButtons(bool futures);
    bool InitTrading(bool futures, float feeRate, double capital);
    void FeedQuote();
    void StopAutoPlay();
    void OpenTradeDialog(uint8_t type);
    void OpenDetail();
    void Redraw();
    bool ForwardMouse(int (XButton::*handler)(UINT, int, int), UINT flags, int x, int y);

    void DrawTitle(CDC* dc, const CRect& band);
    void DrawAccount(CDC* dc, const CRect& band);
    void DrawPosition(CDC* dc, const CRect& band);
    void DrawLabelledCell(CDC* dc, const CRect& cell, const CString& label, const CString& value, int valueColor);
    std::vector<SimPosition> TrainingPositions() const;

    CDrillTAView* m_view;
    std::array<std::unique_ptr<XButton>, kButtons> m_buttons;
    std::vector<XButton*> m_shown;
    std::vector<std::pair<std::wstring, std::wstring>> m_drawnCells;
    bool m_redraw = false;
    bool m_autoPlay = false;
    bool m_started = false;
    bool m_hideCode = true;
    symbol_info m_symbol;
    float m_feeRate = 0;
    double m_capital = 0;
    int32_t m_account = 0;
    CRect m_rect;
    CRect m_titleBand, m_accountBand, m_buttonBand, m_positionBand;
};
