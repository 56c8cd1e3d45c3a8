#include "app/charts/draw_set_dlg.h"

#include "app/charts/draw_set_dlg_color.h"
#include "app/charts/draw_set_dlg_tables.h"
#include "app/charts/draw_set_dlg_template.h"
#include "app/config/config.h"
#include "base/common/xstr.h"
#include "data/xtadata.h"
#include "platform/winui/menu.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <iterator>

namespace {

constexpr int kWidths = 9;
constexpr int kSmallestFont = 6, kLargestListedFont = 50, kLargestFont = 100;
constexpr int kSnapButtons[CDrawSetDlg::kAnchorRows] = {1107, 1108, 1113, 1114, 1115, 1116, 1117};

// The leading decimal number of the text; false when it starts with none.
bool ReadNumber(const CString& text, double& value)
{
    const std::string bytes = XStr::UNC2ASC(text);
    const char* begin = bytes.c_str();
    char* end = nullptr;
    const double read = std::strtod(begin, &end);
    if (end == begin) return false;
    value = read;
    return true;
}

CString AnchorTime(const qen::xdatetime& when, uint16_t historyType)
{
    CString text;
    if (historyType < 101)
        text.Format(L"%02d%02d/%d:%d", when.get_month(), when.get_day(), when.get_hour(), when.get_minute());
    else
        text.Format(L"%d", static_cast<int>(when.get_date().get_date()));
    return text;
}

}  // namespace

int CDrawSetDlg::SnapButtonId(int row) { return kSnapButtons[row - 1]; }

CDrawSetDlg::CDrawSetDlg(CWnd* parent) : CDialog(kTemplate, parent) { RegisterDrawSetTemplate(); }

CDrawSetDlg::~CDrawSetDlg() = default;

void CDrawSetDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, kLineStyleBox, m_lineStyleBox);
    DDX_Control(dx, kWidthBox, m_widthBox);
    DDX_Control(dx, kFontSizeBox, m_fontSizeBox);
    DDX_Control(dx, kHorExtendBox, m_horExtendBox);
    DDX_Control(dx, kVerExtendBox, m_verExtendBox);
    DDX_Control(dx, kColorButton, m_colorButton);
    DDX_Control(dx, kTextEdit, m_textEdit);
    DDX_Check(dx, kSaveDefaultCheck, m_saveAsDefault);
}

BOOL CDrawSetDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_color = static_cast<COLORREF>(m_style.Clr);
    FillStyleBoxes();
    FillInformation();
    ShowAnchors();
    EnableBoxes();
    return TRUE;
}

void CDrawSetDlg::FillStyleBoxes()
{
    m_lineStyleNames.assign(std::begin(kDrawLineStyleNames), std::end(kDrawLineStyleNames));
    for (const CString& name : m_lineStyleNames) m_lineStyleBox.AddString(name);
    const bool knownStyle = m_style.Sty >= 0 && m_style.Sty < static_cast<int>(m_lineStyleNames.size());
    m_lineStyleBox.SelectString(-1, m_lineStyleNames[knownStyle ? static_cast<size_t>(m_style.Sty) : 0]);

    for (int width = 1; width <= kWidths; ++width) {
        CString text;
        text.Format(L"%d px", width);
        m_widthBox.AddString(text);
    }
    m_widthBox.SetCurSel(m_style.Wid >= 1 && m_style.Wid <= kWidths ? m_style.Wid - 1 : 0);

    for (int size = kSmallestFont; size <= kLargestListedFont; size += 2) {
        CString text;
        text.Format(L"%d", size);
        m_fontSizeBox.AddString(text);
    }
    CString fontText;
    fontText.Format(L"%d", m_style.Ft > 5 ? m_style.Ft : kSmallestFont);
    m_fontSizeBox.SetWindowText(fontText);

    for (LPCTSTR name : kDrawHorExtendNames) m_horExtendBox.AddString(name);
    for (LPCTSTR name : kDrawVerExtendNames) m_verExtendBox.AddString(name);
    m_horExtendBox.SetCurSel(m_style.HorExtend);
    m_verExtendBox.SetCurSel(m_style.VerExtend);
}

void CDrawSetDlg::FillInformation()
{
    SetDlgItemText(kSymbolEdit, m_symbol.code.empty() ? CString(L"无") : XStr::ASC2UNC(m_symbol.code));
    LPCTSTR period = DrawPeriodName(m_historyType);
    SetDlgItemText(kPeriodEdit, period ? period : L"");
    m_typeRow = FindDrawTypeInfo(m_record.type);
    SetDlgItemText(kTypeEdit, m_typeRow ? m_typeRow->name : L"");
    SetDlgItemText(kIndicatorEdit, m_indicatorName.empty() ? CString(L"K线") : XStr::ASC2UNC(m_indicatorName));
}

void CDrawSetDlg::ShowAnchors()
{
    // A drawing file may hold more anchors than there are rows: those are kept, not shown.
    for (int row = 1; row <= kAnchorRows; ++row) ShowAnchor(row, row <= m_record.pointCount);
}

void CDrawSetDlg::ShowAnchor(int row, bool shown)
{
    CString price, time;
    if (shown) {
        const auto i = static_cast<size_t>(row - 1);
        price.Format(L"%.5f", static_cast<double>(m_record.prices[i]));
        time = AnchorTime(m_record.anchors[i], m_historyType);
    }
    SetDlgItemText(PriceEditId(row), price);
    SetDlgItemText(TimeEditId(row), time);
}

void CDrawSetDlg::EnableBoxes()
{
    const bool text = m_textMode != 0;
    m_lineStyleBox.EnableWindow(!text);
    m_widthBox.EnableWindow(!text);
    m_fontSizeBox.EnableWindow(text);
    m_textEdit.EnableWindow(text);
    if (text) m_textEdit.SetWindowText(m_text);
    m_horExtendBox.EnableWindow(!m_typeRow || m_typeRow->horizontalExtent);
    m_verExtendBox.EnableWindow(!m_typeRow || m_typeRow->verticalExtent);
}

BOOL CDrawSetDlg::OnCommand(WPARAM wp, LPARAM lp)
{
    const int id = LOWORD(wp);
    if (id == kColorButton) {
        ChooseDrawColor(this, m_color);
        return TRUE;
    }
    for (int row = 1; row <= kAnchorRows; ++row) {
        if (id == SnapButtonId(row)) {
            SnapAnchor(row);
            return TRUE;
        }
    }
    return CDialog::OnCommand(wp, lp);
}

void CDrawSetDlg::OnDrawItem(int id, DRAWITEMSTRUCT* dis)
{
    if (id == kColorButton && dis) {
        DrawColorButton(*dis, m_color);
        return;
    }
    CDialog::OnDrawItem(id, dis);
}

void CDrawSetDlg::SnapAnchor(int row)
{
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, kSnapClose, L"移动至收盘价");
    menu.AppendMenu(MF_STRING, kSnapHigh, L"移动至最高价");
    menu.AppendMenu(MF_STRING, kSnapLow, L"移动至最低价");
    menu.AppendMenu(MF_STRING, kSnapOpen, L"移动至开盘价");
    POINT at{};
    ::GetCursorPos(&at);
    const UINT chosen = static_cast<UINT>(menu.TrackPopupMenu(TPM_RETURNCMD, at.x, at.y, this));
    menu.DestroyMenu();
    if (chosen < kSnapClose || chosen > kSnapOpen) return;
    const auto anchor = static_cast<size_t>(row - 1);
    if (!m_data || m_data->GetSize() <= 0 || static_cast<int>(anchor) >= m_record.pointCount) return;

    const int count = m_data->GetSize();
    const qen::xdatetime& when = m_record.anchors[anchor];
    const int bar = m_historyType < 101 ? XTAData::SearchDatetime(m_data->GetDateTimeBuffer(), count, when, 0)
                                        : XTAData::SearchDate(m_data->GetDateTimeBuffer(), count, when.get_date(), 0);
    if (bar >= 0 && bar < count) {
        const double* column = chosen == kSnapClose  ? m_data->GetCloseBuffer()
                               : chosen == kSnapHigh ? m_data->GetHighBuffer()
                               : chosen == kSnapLow  ? m_data->GetLowBuffer()
                                                     : m_data->GetOpenBuffer();
        m_record.prices[anchor] = static_cast<float>(column[bar]);
    }
    ShowAnchors();
}

XDrawStyle CDrawSetDlg::ReadStyle() const
{
    XDrawStyle style = m_style;
    style.Clr = static_cast<int32_t>(m_color);
    CString text;
    const int lineStyle = m_lineStyleBox.GetCurSel();
    if (lineStyle >= 0) m_lineStyleBox.GetLBText(lineStyle, text);
    const auto named = std::find(m_lineStyleNames.begin(), m_lineStyleNames.end(), text);
    style.Sty = lineStyle >= 0 && named != m_lineStyleNames.end() ? static_cast<int32_t>(named - m_lineStyleNames.begin()) : 0;

    text.Empty();
    const int width = m_widthBox.GetCurSel();
    if (width >= 0) m_widthBox.GetLBText(width, text);
    style.Wid = static_cast<int32_t>(std::wcstol(text.GetString(), nullptr, 10));

    m_fontSizeBox.GetWindowText(text);
    style.Ft = static_cast<int32_t>(std::wcstol(text.GetString(), nullptr, 10));

    // A code the lists do not hold selects nothing: it is kept as it came.
    if (m_horExtendBox.GetCurSel() >= 0) style.HorExtend = m_horExtendBox.GetCurSel();
    if (m_verExtendBox.GetCurSel() >= 0) style.VerExtend = m_verExtendBox.GetCurSel();
    return style;
}

void CDrawSetDlg::OnOK()
{
    UpdateData(TRUE);
    const XDrawStyle style = ReadStyle();
    if (style.Ft < kSmallestFont || style.Ft > kLargestFont) {
        MessageBox(L"字号参数错误！");
        return;
    }
    m_textEdit.GetWindowText(m_text);
    if (m_saveAsDefault && m_typeRow) SaveDefaultStyle(style);
    ReadAnchorPrices();
    if (m_record.type == kDrawTextNote) m_record.text = XStr::UNC2ASC(m_text);
    if (m_record.type == kDrawPriceLabelLine) {
        const int digits = m_data ? static_cast<int>(m_data->m_nPriceDigit) : 2;
        char text[64];
        std::snprintf(text, sizeof text, "%.*f", digits, static_cast<double>(m_record.prices[0]));
        m_record.text = text;
    }
    m_style = style;
    EndDialog(IDOK);
}

void CDrawSetDlg::SaveDefaultStyle(const XDrawStyle& style) const
{
    const UserDrawStyle stored{style.Sty, style.Clr, style.Wid, style.Ft, style.HorExtend, style.VerExtend};
    CUserDrawConfig& defaults = boost::serialization::singleton<CConfig>::get_mutable_instance().GetUserDrawConfig();
    defaults.SetStyle(m_typeRow->ownDefault ? m_record.type : 0, stored);
    defaults.Save();
}

void CDrawSetDlg::ReadAnchorPrices()
{
    const int shown = std::min<int>(m_record.pointCount, kAnchorRows);
    for (int row = 1; row <= shown; ++row) {
        CString text;
        GetDlgItemText(PriceEditId(row), text);
        double price = 0;
        // An edit holding no number leaves its anchor where it was.
        if (ReadNumber(text, price)) m_record.prices[static_cast<size_t>(row - 1)] = static_cast<float>(price);
    }
}
