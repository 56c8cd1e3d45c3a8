/*
 * Shows the date and nine values of one bar in a small popup window. The owner constructs the
 * dialog, creates its window and then passes bars through SetBar, which stores the position and
 * data and asks for a repaint. OnPaint reads the texts from the data at that moment, so nothing
 * formatted is kept between paints. The market kind held in m_settlement selects the row set.
 */
#include "app/chartviews/ta_float_dlg.h"

#include "app/chartviews/ta_data_dlg_texts.h"
#include "app/charts/chart_color.h"
#include "app/charts/chart_fonts.h"
#include "app/charts/xw_min.h"
#include "platform/winui/memory_dc.h"

#include <mutex>

namespace {

// Must match the length of the tip's row tables; the window height is computed from it before any
// row is read.
constexpr int kTipRows = 9;
constexpr int kBackground = 108;
constexpr int kTitleBackground = 110;
constexpr int kTextColor = 109;

void RegisterFloatTipTemplate()
{
    static std::once_flag once;
    // The template is registered once for the process, however many tips are constructed.
    std::call_once(once, [] {
        DialogTemplate t;
        t.id = CTAFloatDlg::kTemplate;
        t.cx = 80;
        t.cy = 100;
        t.style = WS_POPUP | WS_BORDER | DS_SETFONT;
        t.ex_style = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
        RegisterDialogTemplate(t);
    });
}

}  // namespace

CTAFloatDlg::CTAFloatDlg(const boost::shared_ptr<XTAData>& data, CWnd* parent)
    : CDialog(kTemplate, parent), m_data(data)
{
    RegisterFloatTipTemplate();
}

BOOL CTAFloatDlg::CreateWindowed() { return Create(kTemplate, m_pParentWnd); }

BOOL CTAFloatDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ApplyLayoutFlags();
    ResizeToText();
    return FALSE;  // the tip never takes the focus
}

void CTAFloatDlg::SetBar(int index, const boost::shared_ptr<XTAData>& data)
{
    m_bar = index;
    m_data = data;
    // The old flags are saved because ApplyLayoutFlags overwrites them; the comparison below would
    // otherwise find no change.
    const bool settlement = m_settlement, minute = m_minutePeriod;
    ApplyLayoutFlags();
    if ((settlement != m_settlement || minute != m_minutePeriod) && GetSafeHwnd()) ResizeToText();
    if (GetSafeHwnd()) Invalidate(FALSE);
}

void CTAFloatDlg::ApplyLayoutFlags()
{
    // Without data both flags are false, which selects the ordinary market's rows.
    m_settlement = m_data && XIsSettlementMarket(m_data->m_symbol.market);
    m_minutePeriod = m_data && TAIsMinutePeriod(m_data->m_nType);
}

void CTAFloatDlg::ResizeToText()
{
    CClientDC dc(this);
    CFont* old = dc.SelectObject(XGetFont(m_font));
    const CSize text = dc.GetTextExtent(CString(L"99/99/99/五 10:00"));
    dc.SelectObject(old);
    // Ten rows, title included, are each painted two pixels taller than the text. With a text
    // height of 16 the window gets 10 * 16 + 22 = 182 pixels: 180 for the rows and 2 for the
    // border.
    SetWindowPos(nullptr, 0, 0, text.cx + 4, (kTipRows + 1) * text.cy + 22,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CTAFloatDlg::OnEraseBkgnd(CDC*) { return TRUE; }  // the paint covers the whole client

void CTAFloatDlg::OnPaint()
{
    CPaintDC dc(this);
    CMemDC memory(dc, this);
    CDC& mem = memory.GetDC();
    const CRect& client = memory.GetClient();
    CFont* old = mem.SelectObject(XGetFont(m_font));
    const CSize glyph = mem.GetTextExtent(CString(L"字"));
    const int rowHeight = glyph.cy + 2;

    mem.FillSolidRect(&client, XGetColor(kBackground));
    mem.FillSolidRect(0, 0, client.Width(), rowHeight, XGetColor(kTitleBackground));
    mem.SetTextColor(XGetColor(kTextColor));
    mem.SetBkMode(TRANSPARENT);

    // The title reads the bar's time by position, so the position is checked first; for a bar
    // outside the data the title strip stays empty.
    const bool haveBar = m_data && m_bar >= 0 && m_bar < m_data->GetSize();
    const UINT left = DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    const UINT right = DT_RIGHT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    CRect title(2, 0, client.right, rowHeight);
    if (haveBar) mem.DrawText(TAFloatTipDateText(m_data->GetHisDatetime(m_bar), m_data->m_nType), &title, left);

    int top = rowHeight;
    for (const TATextRow& row : TAFloatTipRows(m_data.get(), m_bar, m_settlement)) {
        CRect labelRect(2, top, client.right, top + rowHeight);
        mem.DrawText(row.label, &labelRect, left);
        CRect valueRect(2 + 2 * glyph.cx, top, client.right - 2, top + rowHeight);
        mem.DrawText(row.value, &valueRect, right);
        top += rowHeight;
    }
    // The memory DC gets its own font back before it goes out of scope.
    mem.SelectObject(old);
}
