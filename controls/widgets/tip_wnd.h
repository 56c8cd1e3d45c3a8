// CSTipWnd: a multi-line tip with an optional title row that follows a point of its owner, keeps
// inside the work area of the point's monitor and hides on the next key, click or mouse-leave.
#pragma once

#include "platform/winui/winui.h"

#include <vector>

class CSTipWnd : public CWnd {
    DECLARE_DYNAMIC(CSTipWnd)

public:
    static constexpr LPCTSTR CLASSNAME = L"XTipWnd";
    // The title row: always, never, or when the title is not empty.
    enum E_ShowTitle { ShowTitleAuto = 0, ShowTitleAlways = 1, ShowTitleNever = 2 };

    CSTipWnd();
    ~CSTipWnd() override;

    virtual BOOL Create(CWnd* owner);
    // `pt` is in the owner's client coordinates.
    void Show(CPoint pt, const wchar_t* text, const wchar_t* title, E_ShowTitle mode);
    void Hide();
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    void SetString(CString& text);
    // Measures the rows and the title; answers the width.
    int CalcSize();

    void OnPaint() override;
    void OnTimer(UINT_PTR id) override;

    CWnd* owner = nullptr;
    CFont font;
    int lineHeight = 0;
    COLORREF titleBkColor = RGB(0, 64, 128);
    COLORREF bkColor = RGB(226, 223, 222);
    COLORREF titleTextColor = RGB(255, 255, 255);
    COLORREF textColor = RGB(0, 0, 0);
    CPoint pos;
    CRect workArea;  // of the monitor holding the point the tip follows
    int width = 0;
    int height = 0;
    bool hasTitle = false;
    CString title;
    std::vector<CString> lines;
};
