/*
 * Edits one mark and applies it to a list of symbols. The first symbol's stored mark fills the
 * fields on opening, and the chosen colour lives both as a value for saving and as a brush that
 * paints the swatch. OK trims and checks the texts, writes the same mark, note and colour for each
 * symbol, then saves the configuration.
 */
#include "app/blocks/dialogs/add_symbol_mark_dlg.h"

#include "app/blocks/dialogs/user_blocks.h"
#include "app/charts/chart_color.h"
#include "app/config/config.h"
#include "platform/winui/commdlg.h"
#include "platform/winui/resource.h"
#include "platform/winui/stdctrls.h"

#include <boost/serialization/singleton.hpp>

#include <mutex>

namespace {

using D = CAddSymbolMarkDlg;

void RegisterAddSymbolMarkTemplate()
{
    static std::once_flag once;
    std::call_once(once, [] {
        DialogTemplate t;
        t.id = D::kTemplate;
        t.caption = L"标记当前品种";
        t.cx = 200;
        t.cy = 96;
        t.items = {
            dlg::LText(L"标记", IDC_STATIC, 8, 10, 24, 10),
            dlg::EditText(D::kMark, 36, 8, 156, 13, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP),
            dlg::LText(L"注释", IDC_STATIC, 8, 28, 24, 10),
            dlg::EditText(D::kNote, 36, 26, 156, 13, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP),
            dlg::LText(L"颜色", IDC_STATIC, 8, 48, 24, 10),
            dlg::LText(L"", D::kSwatch, 36, 46, 40, 13, WS_BORDER),
            dlg::PushButton(L"设置", D::kSetColor, 82, 45, 40, 14),
            dlg::DefPushButton(L"确定", IDOK, 84, 74, 50, 14),
            dlg::PushButton(L"取消", IDCANCEL, 142, 74, 50, 14),
        };
        RegisterDialogTemplate(t);
    });
}

CSymbolMarkConfig& Marks() { return boost::serialization::singleton<CConfig>::get_mutable_instance().GetSymbolMarkConfig(); }

// Without the blanks around it.
CString Trimmed(const CString& text)
{
    const std::wstring s = text.GetString();
    // The set includes the full-width space U+3000, which Chinese input methods produce.
    const auto first = s.find_first_not_of(L" \t\u3000");
    if (first == std::wstring::npos)
        return CString();
    const auto last = s.find_last_not_of(L" \t\u3000");
    // For " ab " first is 1 and last is 2, so the length is 2 - 1 + 1 = 2 and "ab" remains.
    return CString(s.substr(first, last - first + 1).c_str());
}

}  // namespace

CAddSymbolMarkDlg::CAddSymbolMarkDlg(CWnd* parent) : CDialog(kTemplate, parent)
{
    RegisterAddSymbolMarkTemplate();
    MapCommand(kSetColor, &CAddSymbolMarkDlg::OnSetColor);
}

BOOL CAddSymbolMarkDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    COLORREF color = XGetColor(kDefaultColorSlot);
    SymbolMarkItem mark;
    // Just the first symbol is looked up; with several symbols the others' marks are not shown,
    // yet OK replaces them too.
    if (!m_symbols.empty() && Marks().FindMark(m_symbols.front(), mark)) {
        SetDlgItemText(kMark, user_blocks::Wide(mark.Mark).c_str());
        SetDlgItemText(kNote, user_blocks::Wide(mark.Note).c_str());
        // A stored -1 means the mark has no colour of its own, so the default colour stays.
        if (mark.Color != -1)
            color = static_cast<COLORREF>(mark.Color);
    }
    UseColor(color);
    return TRUE;
}

void CAddSymbolMarkDlg::UseColor(COLORREF color)
{
    m_color = color;
    // The old brush has to go before the member takes a new one; the repaint below then asks
    // OnCtlColor for it.
    m_brush.DeleteObject();
    m_brush.CreateSolidBrush(color);
    Invalidate();
}

void CAddSymbolMarkDlg::OnSetColor()
{
    CColorDialog chooser(m_color, CC_FULLOPEN, this);
    if (chooser.DoModal() == IDOK)
        UseColor(chooser.GetColor());
}

HBRUSH CAddSymbolMarkDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctl_color)
{
    // The brush stays owned by m_brush, so it must outlive the painting that uses it.
    if (wnd && wnd->GetDlgCtrlID() == kSwatch)
        return static_cast<HBRUSH>(m_brush);
    return CDialog::OnCtlColor(dc, wnd, ctl_color);
}

void CAddSymbolMarkDlg::OnOK()
{
    CString text, note;
    GetDlgItemText(kMark, text);
    GetDlgItemText(kNote, note);
    text = Trimmed(text);
    note = Trimmed(note);
    // Measured after trimming, so blanks around the text don't count towards the limit of six.
    if (text.GetLength() > kMaxMarkLength) {
        AfxMessageBox(L"标记不能超过6个字", MB_OK);
        GetDlgItem(kMark)->SetFocus();
        return;
    }
    SymbolMarkItem mark;
    mark.Mark = user_blocks::Gbk(text);
    mark.Note = user_blocks::Gbk(note);
    mark.Color = static_cast<int32_t>(m_color);
    // One item is reused: its text, note and colour stay, and only the market and code change per
    // symbol.
    for (const symbol_info& symbol : m_symbols) {
        mark.Market = symbol.market;
        mark.Code = symbol.code;
        Marks().SetMark(mark, true);
    }
    Marks().Save();
    CDialog::OnOK();
}
