// The login window: logs the user in to the market-data servers (or starts without a
// connection), driving the client's whole login from its events, and starts the background
// web tasks. Modal; the caller reads GetLoginResult after it closes:
//   DoModal() == 1003 with LoginOnline (every market initialised) or LoginUpdate (a newer
//   program was fetched to "<main>/Pendrol.exe"), 1007 with LoginOffline or LoginFailed
//   (offline start), IDCANCEL with LoginCancelled.
#pragma once

#include "app/account/account_pages.h"
#include "app/account/logon_tab_dlg.h"
#include "app/shell/event_man.h"
#include "platform/winui/atlimage.h"
#include "platform/winui/dialog.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qen::evt {
class evtbase;
}

enum LoginResult : int { LoginCancelled = 0, LoginOnline = 1, LoginOffline = 2, LoginFailed = 3, LoginUpdate = 4 };

class CSimpleLoginDlg : public CDialog {
public:
    explicit CSimpleLoginDlg(bool autoLogin, CWnd* parent = nullptr);
    ~CSimpleLoginDlg() override;

    LoginResult GetLoginResult() const { return m_result; }
    const std::wstring& GetStatusText() const { return m_status; }
    CLogonTabDlg& LogonPage() { return m_logon; }
    CRegisterTabDlg& RegisterPage() { return m_register; }
    CGetPassDlg& GetPassDialog() { return m_getPass; }

protected:
    BOOL OnInitDialog() override;
    void OnCancel() override;
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override;
    void OnPaint() override;
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctl_color) override;
    LRESULT OnNcHitTest(CPoint point) override;
    void OnDestroy() override;

private:
    // One handler per event kind; false fails the attempt with the status text.
    using Handler = bool (CSimpleLoginDlg::*)(const std::shared_ptr<qen::evt::evtbase>&, std::wstring&);

    void StartBackgroundTasks();
    void StartLogin();
    void StartOffline();
    void OnReceiveEvent();
    void FailAttempt(const std::wstring& text);
    void ShowMessage(const std::wstring& text);
    void SubscribeAccountKinds();
    void FinishLogin();
    void InitAfterLogin();
    void ReloadPicture();
    // The picture of the top band, in the installation's resource folder.
    static std::string PicturePath();
    void OnSpeedTest();
    void OnNetSettings();
    void OnTabChanged(NMHDR*, LRESULT*);
    void ShowPage(bool login);
    void OnFindPass();
    void RequestCode(const std::string& url, const std::wstring& phone, const std::string& tag);
    void SubmitRegistration();
    void SubmitReset();

    bool OnConnectionState(const std::shared_ptr<qen::evt::evtbase>& evt, std::wstring& status);
    bool OnSessionLogin(const std::shared_ptr<qen::evt::evtbase>& evt, std::wstring& status);
    bool OnVersionCheck(const std::shared_ptr<qen::evt::evtbase>& evt, std::wstring& status);
    bool OnServerList(const std::shared_ptr<qen::evt::evtbase>& evt, std::wstring& status);
    bool OnServerLogin(const std::shared_ptr<qen::evt::evtbase>& evt, std::wstring& status);
    bool OnFileDownloaded(const std::shared_ptr<qen::evt::evtbase>& evt, std::wstring& status);
    bool OnMarketStatus(const std::shared_ptr<qen::evt::evtbase>& evt, std::wstring& status);
    bool OnSectionTable(const std::shared_ptr<qen::evt::evtbase>& evt, std::wstring& status);
    bool OnSymbolTable(const std::shared_ptr<qen::evt::evtbase>& evt, std::wstring& status);
    bool OnSnapshotTable(const std::shared_ptr<qen::evt::evtbase>& evt, std::wstring& status);
    bool OnPictureDownloaded(const std::shared_ptr<qen::evt::evtbase>& evt, std::wstring& status);
    bool OnPool(const std::shared_ptr<qen::evt::evtbase>& evt, std::wstring& status);
    bool OnCodeSent(const std::shared_ptr<qen::evt::evtbase>& evt, std::wstring& status);
    bool OnRegistered(const std::shared_ptr<qen::evt::evtbase>& evt, std::wstring& status);
    bool OnPasswordReset(const std::shared_ptr<qen::evt::evtbase>& evt, std::wstring& status);
    static Handler HandlerOf(uint32_t kind);

    bool m_autoLogin;
    LoginResult m_result = LoginCancelled;
    std::wstring m_status;
    std::string m_appName = "QEN Financial Terminal";
    std::string m_version;
    std::vector<uint8_t> m_symbolTableMarkets;
    std::vector<uint8_t> m_finishedMarkets;
    // Quote connections whose server login (105) is not handled yet in this attempt.
    int m_pendingQuoteLogins = 0;
    bool m_holidayRequested = false;
    std::string m_privBlockText;
    CImage m_picture;
    CEventReceiver m_receiver;
    CLogonTabDlg m_logon;
    CRegisterTabDlg m_register;
    CGetPassDlg m_getPass;
    int m_loginTab = -1;
    int m_registerTab = -1;
};
