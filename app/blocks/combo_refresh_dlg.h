// The composite recalculation window "刷新组合品种行情": a read-only log of the calculation's
// messages and "确定", which closes it.
#pragma once

#include "platform/winui/dialog.h"

class CComboSymbolRefreshDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 229;
    static constexpr int kLog = 1190;

    explicit CComboSymbolRefreshDlg(CWnd* parent = nullptr);

protected:
    BOOL OnInitDialog() override;
};
