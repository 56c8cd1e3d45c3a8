// "新建自定义板块": a block name and its short name, the keyboard wizard's key for it. Editing
// the name proposes its pinyin initials as short name.
#pragma once

#include "platform/winui/dialog.h"

class CAddNewBlockDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 182;
    enum : int { kName = 1126, kShortName = 1127 };
    static constexpr int kMaxNameLength = 40;

    explicit CAddNewBlockDlg(CWnd* parent = nullptr);

    void SetName(const CString& name) { m_name = name; }
    void SetShortName(const CString& short_name) { m_shortName = short_name; }
    const CString& GetName() const { return m_name; }
    const CString& GetShortName() const { return m_shortName; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void OnNameChange();

    CString m_name;
    CString m_shortName;
    bool m_filling = false;
};
