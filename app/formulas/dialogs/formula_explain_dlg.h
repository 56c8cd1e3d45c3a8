// "指标用法说明": a formula's usage explanation, read-only for readers or editable inside the
// formula editor.
#pragma once

#include "platform/winui/dialog.h"

class CFormulaExplainDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 142;
    enum : int { kText = 1018 };

    explicit CFormulaExplainDlg(CWnd* parent = nullptr);

    void SetCaption(const CString& caption) { m_caption = caption; }
    void SetText(const CString& text) { m_text = text; }
    void SetReadOnly(bool read_only = true) { m_readOnly = read_only; }
    const CString& GetText() const { return m_text; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    CString m_caption;
    CString m_text;
    bool m_readOnly = false;
};
