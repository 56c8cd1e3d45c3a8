// The composite recalculation window "刷新组合品种行情": opening it computes every composite;
// a read-only log shows the calculation's lines, and "确定" closes it while the computation goes
// on without it.
#pragma once

#include "platform/win/cstring.h"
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
    // Puts the lines that waited into the log, in one insert, and scrolls to them.
    void InsertWaitingLines();

    // The calculation sends a line per day, and the log's widget spends far more on an insert
    // than on a line's text: the lines that come in wait here, each with its CR LF, and go into
    // the log together at the end of the redraw period that the first of them started, or as
    // soon as the window is free once a large batch waits (its insert then costs about its text
    // alone, and it is made after the calculation's send has been answered, beside the
    // calculation rather than after it).
    CString m_waiting;
    bool m_timerSet = false;
    bool m_insertPosted = false;
    // The edit cut an insert at its limit: nothing more goes in (not even the start of a line
    // into the room of a break it did not cut in halves).
    bool m_logFull = false;
};
