// "插入函数": picks a function of the formula language from the function catalogue by category and
// shows its help; the formula editor inserts the chosen function.
#pragma once

#include "app/config/tafunc_config.h"
#include "platform/winui/dialog.h"
#include "platform/winui/imagelist.h"

#include <string>
#include <vector>

class CListCtrl;

class CTAFuncSetDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 178;
    static constexpr UINT kImages = 137;
    enum : int { kCategories = 1114, kFunctions = 1115, kHelp = 1116 };

    explicit CTAFuncSetDlg(CWnd* parent = nullptr);

    // The chosen catalogue entry after OK (empty with parameter number 0 when none was chosen).
    void GetFunction(TAFuncEntry& entry) const { entry = m_chosen; }

protected:
    BOOL OnInitDialog() override;
    BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;

private:
    void InitFunctionList();
    void FillCategories();
    void FillFunctions(const CString& category);
    void OnFunctionChange(int row);
    CListCtrl* List(int id) const;

    TAFuncEntry m_chosen;
    CImageList m_images;
};
