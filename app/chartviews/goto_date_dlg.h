// The go-to-date dialog "跳转到": one date picker; after OK the K-line view moves its cross-hair
// to the chosen date.
#pragma once

#include "base/xdate.h"
#include "platform/winui/dialog.h"

class CGotoDateDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 159;
    static constexpr int kPicker = 1060;

    explicit CGotoDateDlg(CWnd* parent);

    // Empty until the dialog ends with OK.
    const qen::xdate& GetDate() const { return m_date; }

    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    qen::xdate m_date;
};
