// "指标模板管理": lists the indicator templates, deletes them (at once, in the manager and its
// file) and gives back the name of the template the user opens.
#pragma once

#include "platform/winui/dialog.h"

class CListCtrl;

class CTATemplateDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 160;
    enum : int { kDelete = 1026, kList = 1062 };

    explicit CTATemplateDlg(CWnd* parent = nullptr);

    // The opened template's name; empty when the dialog was cancelled or nothing was selected.
    const CString& GetSelectedName() const { return m_name; }
    CListCtrl& GetList() const;

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wp, LPARAM lp) override;
    BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;
    void OnOK() override;

private:
    void DeleteSelected();

    CString m_name;
};
