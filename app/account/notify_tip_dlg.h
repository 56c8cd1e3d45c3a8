// The small window at the lower right corner of the screen that shows one new notification for a while.
#pragma once

#include "modules/notify/notify_data.h"
#include "platform/winui/dialog.h"

#include <memory>

class CNotifyTipDlg : public CDialog {
public:
    explicit CNotifyTipDlg(CWnd* parent = nullptr);

    void SetNotify(std::shared_ptr<notify_data> notify);
    // For a window already open: shows the kept notification and starts its time afresh, where the window is.
    void ShowNotify();
    int GetDisplaySeconds() const { return m_seconds; }
    const std::shared_ptr<notify_data>& GetNotify() const { return m_notify; }

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wp, LPARAM lp) override;
    void OnTimer(UINT_PTR id) override;
    void OnCancel() override;

private:
    void PutTexts();
    void StartTimer();
    void OnView();

    std::shared_ptr<notify_data> m_notify;
    int m_seconds = 60;
};
