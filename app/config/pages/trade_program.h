// The outside order-entry program: the options page that names it, the dialog that asks for it
// when the trade command finds none, and the trade command itself.
#pragma once

#include "platform/winui/dialog.h"
#include "platform/winui/propsheet.h"

class CPageTrade : public CPropertyPage {
public:
    explicit CPageTrade(CWnd* owner);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void OnBrowse();
    void OnPathChange();

    CWnd* m_owner;
    CString m_path;
};

class CTradeDlg : public CDialog {
public:
    explicit CTradeDlg(CWnd* owner);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void OnBrowse();

    CString m_path;
};

namespace velmor {

// The trade command: starts the stored program through the shell; without one, asks for it
// first and starts it when the dialog left a path.
void RunTradeProgram(CWnd* owner);

}  // namespace velmor
