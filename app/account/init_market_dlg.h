// The small progress window that initialises markets again after the server has reset them:
// section table, symbol table and snapshot table of one market after the other, then the
// blocks and symbol lists are rebuilt once, after the last market, and the window hides.
#pragma once

#include "app/shell/event_man.h"
#include "base/lockque.h"
#include "platform/winui/dialog.h"

#include <cstdint>
#include <string>

class CInitMarketDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 170;

    explicit CInitMarketDlg(CWnd* parent = nullptr);
    ~CInitMarketDlg() override;

    // Begins (or queues, while another market runs) the market's initialisation; false when
    // the client is not connected.
    bool Start(uint8_t market);
    bool IsRunning() const { return m_current != 0; }
    const std::wstring& GetStatusText() const { return m_status; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnCancel() override;
    void OnDestroy() override;

private:
    void OnReceiveEvent();
    void SetStatus(const std::wstring& text);
    void Finish();

    CEventReceiver m_receiver;
    qen::worker_que<uint8_t> m_queue{1000000};
    // The market whose tables are being fetched; 0 when idle.
    uint8_t m_current = 0;
    std::wstring m_status;
};
