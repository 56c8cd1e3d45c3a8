// The about box of command 57664: the product title, its version and the line of advice the
// configuration carries, with one button that closes it.
#pragma once

#include "platform/winui/dialog.h"

class CAboutDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 100;
    enum : int { kTitle = 1001, kVersion = 1002 };

    explicit CAboutDlg(CWnd* parent);

protected:
    BOOL OnInitDialog() override;
};
