// The composite recalculation window "刷新组合品种行情": opening it computes every composite;
// a read-only log shows the calculation's lines, and "确定" closes it while the computation goes
// on without it.
#pragma once

#include "platform/winui/dialog.h"

#include <string>

class CComboSymbolRefreshDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 229;
    static constexpr int kLog = 1190;

    explicit CComboSymbolRefreshDlg(CWnd* parent = nullptr);

protected:
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override;
    void OnTimer(UINT_PTR id) override;

private:
    void AppendLine(const std::string& gbk_text);

    // The calculation sends a line per day: the log is drawn again a few times a second, not
    // after every line.
    bool m_redrawPending = false;
};
