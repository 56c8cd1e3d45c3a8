// "修改预警价格条件": the limits of one alert symbol (break prices with their trade hints,
// turnover and change limits), with each price's distance from the previous close. It edits the
// record its caller passes and writes it on OK only.
#pragma once

#include "app/alerts/tas_alerter.h"
#include "app/shell/event_man.h"
#include "platform/winui/dialog.h"

#include <memory>

class CStaticEx;

class CAlertPriceDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 164;
    enum : int {
        kHint = 25003, kUpPrice = 25005, kUpSpin = 25006, kUpDistance = 25007, kUpDistanceSpin = 25008, kUpHint = 25010,
        kDownPrice = 25012, kDownSpin = 25013, kDownDistance = 25014, kDownDistanceSpin = 25015, kDownHint = 25017,
        kTurnover = 25019, kChange = 25020, kTitle = 25021
    };

    // The record belongs to the caller; null shows a message and closes.
    CAlertPriceDlg(TAS_AlertSymbol* record, CWnd* parent = nullptr);
    ~CAlertPriceDlg() override;

    float GetBasePrice() const { return m_base; }
    // A spin step of the control `spin` as the spin reports it: a negative delta is the up arrow.
    void StepSpin(int spin, int delta);
    CEventReceiver& Receiver() { return m_receiver; }

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wp, LPARAM lp) override;
    BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override;
    void OnOK() override;

private:
    void ReadBasePrice();
    void ShowDistance(int price_edit, int distance_edit);
    void StepPrice(int price_edit, int delta);
    void StepByPercent(int price_edit, int delta);
    float ReadFloat(int id) const;
    void WritePrice(int id, float value);

    TAS_AlertSymbol* m_record;
    float m_base = 0;
    std::unique_ptr<CStaticEx> m_title;
    CEventReceiver m_receiver;
    bool m_listening = false;
    // While the opening fills the edits: their changes are no typing, and without a previous
    // close the distances stay empty.
    bool m_opening = false;
};
