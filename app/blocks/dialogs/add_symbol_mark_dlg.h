// "标记当前品种": a mark of at most six characters, a note and a colour for one or more symbols.
// OK marks every listed symbol (an empty mark removes their marks) and saves the mark file.
#pragma once

#include "base/symbol_info.h"
#include "platform/winui/dialog.h"
#include "platform/winui/gdi.h"

#include <vector>

class CAddSymbolMarkDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 230;
    enum : int { kMark = 1211, kNote = 1096, kSwatch = 1212, kSetColor = 1107 };
    static constexpr int kMaxMarkLength = 6;
    // The colour of a mark without one of its own.
    static constexpr int kDefaultColorSlot = 122;

    explicit CAddSymbolMarkDlg(CWnd* parent = nullptr);

    void SetSymbols(const std::vector<symbol_info>& symbols) { m_symbols = symbols; }
    COLORREF GetColor() const { return m_color; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctl_color) override;

private:
    void OnSetColor();
    void UseColor(COLORREF color);

    std::vector<symbol_info> m_symbols;
    COLORREF m_color = 0;
    CBrush m_brush;
};
