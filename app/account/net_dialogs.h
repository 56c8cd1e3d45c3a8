// The two dialogs under the login window's lower buttons: the proxy settings ("通讯设置") and
// the market-data server speed test ("主站测速").
#pragma once

#include "app/shell/event_man.h"
#include "platform/winui/dialog.h"

#include <string>
#include <vector>

// "host:port" split at the last colon; the port read as leading digits (0 when none). Without a
// colon the whole text is the host.
void SplitProxyAddress(const std::string& text, std::string& host, unsigned& port);
// The rating of a measured delay: 0 to 99 ms "非常好", 100 to 999 "较好", 1000 and more "超时",
// negative (no connection) "无法连接".
std::wstring SpeedRating(int elapsedMs);

class CNetSettingDlg : public CDialog {
public:
    explicit CNetSettingDlg(CWnd* parent = nullptr);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void OnUseProxy();
    void EnableFields();
};

class CMainStationSpeed : public CDialog {
public:
    explicit CMainStationSpeed(CWnd* parent = nullptr);
    ~CMainStationSpeed() override;

protected:
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override;
    void OnDestroy() override;

private:
    void StartRun();
    void OnReceiveEvent();

    std::vector<std::string> m_addresses;
    CEventReceiver m_receiver;
};
