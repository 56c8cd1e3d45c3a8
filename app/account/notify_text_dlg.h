// The modal window that shows one notification's text.
#pragma once

#include "platform/winui/dialog.h"

#include <memory>
#include <string>

class CRichEditCtrl;

class CNotifyTxtDlg : public CDialog {
public:
    explicit CNotifyTxtDlg(CWnd* parent = nullptr);
    ~CNotifyTxtDlg() override;

    void SetText(const std::wstring& title, const std::wstring& content)
    {
        m_title = title;
        m_content = content;
    }

protected:
    BOOL OnInitDialog() override;
    void OnSize(UINT type, int cx, int cy) override;

private:
    std::unique_ptr<CRichEditCtrl> m_text;
    std::wstring m_title, m_content;
};

// Shows a text notification in a modal window without parent.
void ShowNotifyText(const std::wstring& title, const std::wstring& content);
