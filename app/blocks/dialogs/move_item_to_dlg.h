// "移动当前行顺序": the row number to which a quote list moves its current row.
#pragma once

#include "platform/winui/dialog.h"

class CMoveItemToDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 202;
    enum : int { kRow = 1092 };

    explicit CMoveItemToDlg(CWnd* parent = nullptr);

    int m_nRow = 0;

protected:
    void DoDataExchange(CDataExchange* dx) override;
};
