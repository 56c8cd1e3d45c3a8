// The group name box of the signal screening dialog ("筛选组"): asks for the name of a new group
// or the new name of a renamed one. Whether the name is empty or taken is the caller's check.
#pragma once

#include "platform/winui/dialog.h"

class CStaringGroupDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 225;
    enum : int { kEdit = 1206, kLabel = 1207 };

    CStaringGroupDlg();

    // The name shown when the box opens; after OK, the edit's text as typed (not trimmed).
    void SetName(const CString& name) { m_name = name; }
    const CString& GetName() const { return m_name; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    CString m_name;
};
