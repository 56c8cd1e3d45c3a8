// CStaticEx, CButtonEx and CEditEx: standard controls with their own text colour, background
// colour and font, answering the control-colour message reflected to them by their parent.
#pragma once

#include "platform/winui/stdctrls.h"

#include <memory>

// The colours and font that the three controls share.
class CControlColors {
public:
    CControlColors();
    void SetForeColor(COLORREF c) { foreColor = c; }
    void SetBkColor(COLORREF c);
    // Sets the DC's colours and answers the background brush.
    HBRUSH CtlColor(CDC* dc);
    // Answers a reflected control-colour message (TRUE), or leaves any other message (FALSE).
    BOOL ReflectCtlColor(UINT message, WPARAM wp, LRESULT* result);

protected:
    COLORREF foreColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    CBrush bkBrush;
    std::unique_ptr<CFont> font;
};

class CStaticEx : public CStatic, public CControlColors {
    DECLARE_DYNAMIC(CStaticEx)

public:
    // A font of `point_size` tenths of a point in face `face`, given to the control at once.
    void SetTextFont(int point_size, const wchar_t* face);

protected:
    BOOL OnChildNotify(UINT message, WPARAM wp, LPARAM lp, LRESULT* result) override;
};

class CButtonEx : public CButton, public CControlColors {
    DECLARE_DYNAMIC(CButtonEx)

public:
    // Takes the font over (it is deleted with the button); it is not given to the control.
    void SetTextFont(CFont* f) { font.reset(f); }

protected:
    BOOL OnChildNotify(UINT message, WPARAM wp, LPARAM lp, LRESULT* result) override;
};

class CEditEx : public CEdit, public CControlColors {
    DECLARE_DYNAMIC(CEditEx)

public:
    void SetTextFont(int point_size, const wchar_t* face);

protected:
    BOOL OnChildNotify(UINT message, WPARAM wp, LPARAM lp, LRESULT* result) override;
};
