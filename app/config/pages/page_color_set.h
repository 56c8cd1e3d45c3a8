// The colour-scheme page of the options sheet: pick one of the shipped schemes, change the
// colours of its editable slots, or put it back to its shipped colours. It edits a private copy
// of the scheme, so the program's colours change only when the sheet is confirmed; a changed
// colour is written to the scheme's user file at once.
#pragma once

#include "app/config/color_scheme.h"
#include "app/config/sys_config.h"
#include "platform/winui/gdi.h"
#include "platform/winui/listctrl.h"
#include "platform/winui/propsheet.h"
#include "platform/winui/stdctrls.h"

#include <string>
#include <vector>

class CPageColorSet : public CPropertyPage {
public:
    explicit CPageColorSet(CWnd* owner);

    // The colour the swatch shows (grey until a slot is selected).
    COLORREF GetSwatchColor() const { return m_swatch; }
    const std::string& GetEditedScheme() const { return m_schemeName; }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctl_color) override;

private:
    void OnSchemeChange();
    void OnItemChanged(NMHDR* hdr, LRESULT* result);
    void OnChangeColor();
    void OnResetScheme();
    void ShowSlotColor();
    void MarkModified();

    CWnd* m_owner;
    bool m_modified = false;
    CComboBox m_combo;
    CListCtrl m_list;
    COLORREF m_color = 0;
    ColorScheme m_scheme;
    CBrush m_brush;
    COLORREF m_swatch = RGB(0xC0, 0xC0, 0xC0);
    int m_selected = -1;
    std::string m_schemeName;
    std::vector<ColorSchemeItem> m_schemes;
};
