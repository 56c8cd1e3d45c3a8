// "预警设置": the alert sound and whether a hit shows the alert window. The page shares the
// engine's setting object, so the sound choice takes effect at once.
#pragma once

#include "app/alerts/tas_alerter.h"
#include "platform/winui/propsheet.h"

#include <memory>

class CAlertSetDlg : public CPropertyPage {
public:
    explicit CAlertSetDlg(TAS_Alerter& alerter);

    void OnChooseMode(UINT id);
    void OnBrowse();
    void OnTest();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void EnableFileControls(bool on);

    TAS_Alerter& m_alerter;
    std::shared_ptr<TAS_Setting> m_setting;
};
