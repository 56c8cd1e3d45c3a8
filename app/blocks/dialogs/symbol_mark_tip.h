// The pop-up over a marked symbol's name: the mark in a top band, the note below it. Keys that
// reach it go on to its owner, which keeps the keyboard while the tip shows.
#pragma once

#include "platform/winui/dialog.h"

class CSymbolMarkTip : public CDialog {
public:
    static constexpr UINT kTemplate = 231;
    static constexpr int kFont = 1;
    static constexpr int kMinWidth = 100;

    // The pop-up's size for a note (or "字") measuring `note` with line height `line`.
    static CSize SizeFor(CSize note);

    explicit CSymbolMarkTip(CWnd* owner = nullptr);

    // Modeless, hidden until shown.
    BOOL Create(CWnd* owner);
    // Keeps the top-left corner, fits the size to the note and repaints.
    void SetMark(const CString& mark, const CString& note);

protected:
    void OnPaint() override;
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override;

private:
    CWnd* m_owner;
    CString m_mark;
    CString m_note;
};
