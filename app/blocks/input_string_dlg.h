// The one-line input box: a caption, a prompt and one edit, with "确定" and "取消". It asks for
// names (InputStringBox) and, with masked input, for passwords (InputPasswordBox).
#pragma once

#include "platform/winui/dialog.h"

class CInputStringDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 130;
    enum : int { kEdit = 7001, kPrompt = 7002 };

    CInputStringDlg(const CString& caption, const CString& prompt, const CString& text, bool password,
                    CWnd* parent = nullptr);

    const CString& GetText() const { return m_text; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    CString m_caption;
    CString m_prompt;
    CString m_text;
    bool m_password;
};

// Shows the caption as the title and "<prompt>:" as the label; on IDOK the edited text is
// written back, on cancel `text` is left as it was. Answers the DoModal result.
INT_PTR InputStringBox(const CString& caption, const CString& prompt, CString& text, CWnd* parent = nullptr);
// The same with an edit that starts empty and shows "*" for every character.
INT_PTR InputPasswordBox(const CString& caption, const CString& prompt, CString& text, CWnd* parent = nullptr);
