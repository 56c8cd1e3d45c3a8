// The information bar at the bottom of each main frame: a status line (alert switch and
// shortcuts, the last alert, cloud shortcuts with the last watch signal, the download shortcut,
// a free status text) and a ticker line (five market indexes with price, change, change
// percentage and amount, live, and a rolling subtitle), with the connection state and a clock.
#pragma once

#include "base/symbol_info.h"
#include "platform/winui/frame.h"

#include <array>
#include <memory>
#include <string>

class CEventReceiver;
class CNotifyTipDlg;
class CSBitmapButton;
class CSRollSubtitlesWnd;
class SymbolRegister;

class CInfoControlBar : public CControlBar {
public:
    struct IndexRecord {
        symbol_info symbol;
        std::string name;  // code page 936
        float prevClose = 0, last = 0, change = 0, changeRatio = 0;
        double amount = 0;
    };

    CInfoControlBar();
    ~CInfoControlBar() override;

    void SetMode(int mode) { m_mode = mode; }
    int GetMode() const { return m_mode; }
    virtual BOOL Create(LPCTSTR title, CWnd* parent, UINT id, DWORD style);
    virtual void UpdateSkin();
    void AddSubtitle(const CString& text);

    int GetBarHeight() const { return m_mode == 3 ? 48 : 26; }
    int GetTickerCount() const { return m_mode == 3 ? 3 : 5; }
    // The record shown in a ticker slot (0 to 4), null out of range.
    const IndexRecord* GetShownRecord(int slot) const;
    const CString& GetStatusText() const { return m_statusText; }
    CRect GetTickerRect(int slot) const;
    CRect GetConnectionRect() const { return m_connectionRect; }
    CRect GetClockRect() const { return m_clockRect; }
    CRect GetAlertRect() const { return m_alertRect; }
    CSBitmapButton* GetButton(UINT id) const;
    // The notification tip, once a notification has been shown; null before.
    CNotifyTipDlg* GetNotifyTip() const { return m_tip.get(); }

    CSize CalcFixedLayout(BOOL stretch, BOOL horz) override;
    CSize CalcDynamicLayout(int length, DWORD mode) override;
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}

protected:
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override;
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnDestroy() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnTimer(UINT_PTR id) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    BOOL OnCommand(WPARAM wp, LPARAM lp) override;

private:
    void FillRecord(IndexRecord& record, bool redraw);
    void StyleButton(UINT id, const wchar_t* caption, const wchar_t* tip);
    void OnReceiveEvent();
    void OnNewNotify();
    void DrawTicker(CDC& dc, const IndexRecord& record, const CRect& rect) const;
    void DrawClockAndConnection(CDC& dc) const;
    void DrawLastAlert(CDC& dc) const;

    int m_mode = 3;
    std::array<IndexRecord, 5> m_records;
    std::array<IndexRecord*, 5> m_shown{};
    int m_rotation = 2;
    CString m_statusText, m_signalText;
    bool m_signalNegative = false;
    std::array<std::unique_ptr<CSBitmapButton>, 6> m_buttons;
    std::unique_ptr<CSRollSubtitlesWnd> m_subtitles;
    std::unique_ptr<CEventReceiver> m_receiver;
    std::unique_ptr<CNotifyTipDlg> m_tip;
    std::unique_ptr<SymbolRegister> m_register;
    CRect m_statusLine{0, 0, 0, 0}, m_tickerLine{0, 0, 0, 0};
    CRect m_connectionRect{0, 0, 0, 0}, m_clockRect{0, 0, 0, 0};
    CRect m_alertRect{0, 0, 0, 0}, m_signalRect{0, 0, 0, 0}, m_statusTextRect{0, 0, 0, 0};
    std::array<CRect, 5> m_tickerRects{};
};
