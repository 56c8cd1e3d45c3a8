// "添加文字": the text and colour of a new text note. The owner runs it modally and, after OK,
// puts the text and colour into the note's record and style.
#pragma once

#include "platform/winui/dialog.h"
#include "platform/winui/stdctrls.h"

class CDrawTextDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 171;
    enum : int { kTextEdit = 1092, kColorButton = 1093, kOkButton = 1107 };

    explicit CDrawTextDlg(CWnd* parent = nullptr);
    ~CDrawTextDlg() override;

    const CString& GetText() const { return m_text; }
    COLORREF GetColor() const { return m_color; }

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wp, LPARAM lp) override;
    void OnDrawItem(int id, DRAWITEMSTRUCT* dis) override;

private:
    COLORREF m_color = RGB(255, 255, 128);  // light yellow until the defaults say otherwise
    int m_fontSize = 12;
    CString m_text;
    CButton m_colorButton;
};
