// The modal progress window of the single back-test: the replay worker reports every bar to it by
// a blocking send of "MSG_UPDATE_PROGRESS" and closes it at the end; its "停止" closes it early,
// which is how the user stops a run (the worker ends when the window is gone).
#pragma once

#include "platform/winui/commonctrls.h"
#include "platform/winui/dialog.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

class CProgressDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 210;
    enum : int { kStatus = 1175, kBar = 1081, kStop = 1107 };
    // wParam of "MSG_UPDATE_PROGRESS": lParam is the new total, the new position, or the dialog closes.
    enum : int { kSetTotal = 0, kSetPosition = 1, kClose = 2 };

    explicit CProgressDlg(CWnd* parent = nullptr);

    static UINT UpdateMessage();

    // The window while the dialog shows, else null; safe to read from the worker thread.
    HWND LiveWindow() const { return m_live.load(); }
    // How many times the dialog has opened: a worker waits for its run's opening.
    int32_t Openings() const { return m_openings.load(); }
    // Waits, at most `bound`, until the dialog has opened more than `openings` times; true when
    // it has.
    bool WaitForOpening(int32_t openings, std::chrono::milliseconds bound);

    int32_t m_position = 0;
    // Set by the owner before DoModal.
    int32_t m_total = 0;
    CString m_status;

protected:
    BOOL OnInitDialog() override;
    // Neither Enter nor Escape closes the dialog.
    void OnOK() override {}
    void OnCancel() override {}
    BOOL OnCommand(WPARAM wp, LPARAM lp) override;
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override;
    void DoDataExchange(CDataExchange* dx) override;

private:
    void ShowProgress();
    void Close();

    CProgressCtrl m_bar;
    std::atomic<HWND> m_live{nullptr};
    std::atomic<int32_t> m_openings{0};
    std::mutex m_openLock;
    std::condition_variable m_opened;
};
