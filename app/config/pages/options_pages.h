// The small pages of the options sheet: technical analysis, intraday chart, multi-window
// layouts and the other switches. Each copies its record's values when first shown and writes
// them back, saving the record's file, in its OK handling.
#pragma once

#include "platform/winui/commonctrls.h"
#include "platform/winui/propsheet.h"

class CPageTA : public CPropertyPage {
public:
    explicit CPageTA(CWnd* owner);

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;

private:
    void MarkModified();

    UINT m_showGap = 0;
    CWnd* m_owner;
    bool m_modified = false;
    CSliderCtrl m_gapSlider, m_kNumSlider, m_exdataSlider;
    int m_showKNum = 0;
    int m_exdataNum = 0;
    int m_ding = 0, m_alert = 0, m_onlyMainStudy = 0, m_tPlusOne = 0;
};

class CPageMin : public CPropertyPage {
public:
    explicit CPageMin(CWnd* owner);

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void MarkModified();

    CWnd* m_owner;
    int m_priceFill = 0, m_colorVolume = 0;
    bool m_modified = false;
};

class CPageInterface : public CPropertyPage {
public:
    explicit CPageInterface(CWnd* owner);

    // "%d图（%d行%d列）" of a layout index of the five-way (or three-way) table.
    static std::wstring LayoutCaption(int index, bool five_way);

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void OnRadio(UINT id);

    CWnd* m_owner;
    int m_multiSymbol = 0, m_multiCycle = 0, m_minMultiSymbol = 0;
};

class CPageOther : public CPropertyPage {
public:
    explicit CPageOther(CWnd* owner);

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void OnChange();

    int m_symbolSync = 0, m_useChrome = 0, m_autoLogin = 0;
    int m_pageSeconds = 0;
};
