/*
 * Shows a popup tip beside a point of its owner window. Show splits the text into rows, finds the
 * monitor, measures, places the window and repaints at once; OnPaint measures again and draws
 * through a memory bitmap. Create must come first, as Show does nothing without a window and an
 * owner. PreTranslateMessage hides the tip on input and has to be handed the owner's messages as
 * well as the tip's, while a timer watches whether the owner is still visible.
 */
#include "controls/widgets/tip_wnd.h"

#include "controls/widgets/ui_common.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CSTipWnd, CWnd)

namespace {
constexpr UINT_PTR kOwnerWatch = 11;
constexpr int kMaxSplitRows = 10;  // a further row after this many ends the text with "... ..."

UINT client_button_to_nc(UINT message) {
    switch (message) {
        case WM_LBUTTONDOWN: return WM_NCLBUTTONDOWN;
        case WM_RBUTTONDOWN: return WM_NCRBUTTONDOWN;
        default: return WM_NCMBUTTONDOWN;
    }
}
}  // namespace

CSTipWnd::CSTipWnd() {
    // The class must exist before Create names it; later instances find it registered already.
    RegisterControlClass(CLASSNAME, CS_SAVEBITS, nullptr);
    font.CreateFont(-13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_STRING_PRECIS, CLIP_STROKE_PRECIS,
                    DRAFT_QUALITY, VARIABLE_PITCH | FF_SWISS, L"MS Sans Serif");
}

CSTipWnd::~CSTipWnd() = default;

BOOL CSTipWnd::Create(CWnd* tip_owner) {
    owner = tip_owner;
    // The size is zero because Show sets the real one each time.
    return CreateEx(WS_EX_TOOLWINDOW, CLASSNAME, nullptr, WS_POPUP | WS_BORDER, 0, 0, 0, 0,
                    owner ? owner->m_hWnd : nullptr, nullptr);
}

void CSTipWnd::SetString(CString& text) {
    lines.clear();
    int start = 0;
    for (;;) {
        const int nl = text.Find(L'\n', start);
        if (nl < 0) break;
        // Tested only at a line break, once 11 rows are held. Twelve breaks give 11 rows plus the
        // dots; eleven breaks and a tail give 12 rows as well, so 12 is the most.
        if (static_cast<int>(lines.size()) > kMaxSplitRows) {
            lines.emplace_back(L"... ...");
            return;
        }
        lines.push_back(text.Mid(start, nl - start));
        start = nl + 1;
    }
    CString rest = text.Mid(start);
    // A break at the very end therefore adds no empty row, while empty rows between breaks are
    // kept.
    rest.TrimLeft(L"\r\n");
    if (!rest.IsEmpty()) lines.push_back(rest);
    // Reached only by a text of nothing but carriage returns, which the trim above emptied.
    if (!text.IsEmpty() && lines.empty()) lines.push_back(text);
}

namespace {
// The work area of the monitor holding a point of the screen.
CRect work_area_at(CPoint pt) {
    MONITORINFO mi{sizeof(MONITORINFO), {}, {}, 0};
    if (GetMonitorInfo(MonitorFromPoint(pt, MONITOR_DEFAULTTONEAREST), &mi)) return mi.rcWork;
    RECT work{};
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    return work;
}
}  // namespace

int CSTipWnd::CalcSize() {
    CClientDC dc(this);
    lineHeight = dc.GetTextExtent(L"上海").cy + 2;
    // With a lineHeight of 18, three rows and a title need 18 * 3 + 2 + 18 = 74 pixels.
    height = lineHeight * static_cast<int>(lines.size()) + 2 + (hasTitle ? lineHeight : 0);
    CFont* old = dc.SelectObject(&font);
    // A row may take a third of the work area, 640 pixels of 1920; OnPaint ends longer ones with
    // an ellipsis. Show must therefore set workArea before measuring.
    const int cap = workArea.Width() / 3;
    width = 0;
    auto measure = [&](const CString& s) { width = std::max(width, std::min(dc.GetTextExtent(s).cx + 5, cap)); };
    for (const CString& line : lines) measure(line);
    if (hasTitle) measure(title);
    dc.SelectObject(old);
    return width;
}

void CSTipWnd::Show(CPoint pt, const wchar_t* text, const wchar_t* tip_title, E_ShowTitle mode) {
    if (!m_hWnd || !owner || !GetFocus() || !owner->IsWindowVisible()) return;
    owner->ClientToScreen(&pt);
    title = tip_title;
    hasTitle = mode == ShowTitleAlways || (mode != ShowTitleNever && !title.IsEmpty());
    CString all(text);
    SetString(all);
    // Against the right and bottom of the work area of the point's own monitor.
    workArea = work_area_at(pt);
    CalcSize();
    pos = CPoint(pt.x + 15, pt.y + 15);
    // Near an edge the tip flips over. For a point at x 1900, a width of 200 and a right edge of
    // 1920, x goes from 1915 to 1705. For y 1030, a height of 40 and a bottom of 1040, y goes from
    // 1045 to 955, so the tip ends above the point.
    if (pos.x + width >= workArea.right) pos.x -= width + 10;
    if (pos.y + height >= workArea.bottom) pos.y -= 2 * height + 10;
    // Not activating the tip leaves the keyboard focus where it was.
    SetWindowPos(&wndTop, pos.x, pos.y, width, height, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    SetTimer(kOwnerWatch, 100);
}

void CSTipWnd::Hide() {
    if (!m_hWnd) return;
    if (GetCapture() == this) ReleaseCapture();
    ShowWindow(SW_HIDE);
}

void CSTipWnd::OnTimer(UINT_PTR id) {
    if (id != kOwnerWatch) {
        CWnd::OnTimer(id);
        return;
    }
    // Hiding an owner window does not hide its popups, so this has to be polled.
    if (owner && !owner->IsWindowVisible() && IsWindowVisible()) {
        Hide();
        KillTimer(kOwnerWatch);
    }
}

void CSTipWnd::OnPaint() {
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    CDC dc;
    dc.CreateCompatibleDC(&paint);
    CBitmap bitmap;
    // A bitmap of zero width or height would not be a usable colour bitmap, hence the minimum of
    // 1.
    bitmap.CreateCompatibleBitmap(&paint, std::max(1, client.Width()), std::max(1, client.Height()));
    CBitmap* old_bitmap = dc.SelectObject(&bitmap);
    CalcSize();
    dc.FillSolidRect(&client, bkColor);
    CFont* old_font = dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    int row = 0;
    if (hasTitle) {
        dc.FillSolidRect(0, 0, client.Width(), lineHeight, titleBkColor);
        dc.SetTextColor(titleTextColor);
        CRect band(0, 0, client.Width(), lineHeight);
        dc.DrawText(title, &band, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_END_ELLIPSIS);
        // The title takes row 0, so the text starts one row lower.
        row = 1;
    }
    dc.SetTextColor(textColor);
    for (const CString& line : lines) {
        CRect band(2, row * lineHeight, width + 2, (row + 1) * lineHeight);
        dc.DrawText(line, &band, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS);
        ++row;
    }
    dc.SelectObject(old_font);
    paint.BitBlt(0, 0, client.Width(), client.Height(), &dc, 0, 0, SRCCOPY);
    // The bitmap is destroyed before the DC and cannot be deleted while still selected.
    dc.SelectObject(old_bitmap);
}

BOOL CSTipWnd::PreTranslateMessage(MSG* msg) {
    if (!msg || !CWnd::FromHandle(msg->hwnd)) return FALSE;
    const HWND owner_hwnd = owner ? owner->m_hWnd : nullptr;
    switch (msg->message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            Hide();
            // Returning TRUE ends the message here, so a key aimed at the tip reaches the owner
            // only through this post.
            if (msg->hwnd == m_hWnd && owner_hwnd) ::PostMessage(owner_hwnd, msg->message, msg->wParam, msg->lParam);
            return TRUE;
        case WM_MOUSEMOVE:
            if (msg->hwnd != owner_hwnd) break;
            {
                // A leave request is used up once it fires, so each move over the owner renews it;
                // the WM_MOUSELEAVE case below relies on it.
                TRACKMOUSEEVENT tme{sizeof(TRACKMOUSEEVENT), TME_LEAVE, owner_hwnd, 0};
                TrackMouseEvent(&tme);
            }
            return TRUE;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN: {
            CWnd* target = CWnd::WindowFromPoint(msg->pt);
            // A click on the tip itself counts as one on the owner.
            if (target == this) target = owner;
            const bool for_tip = msg->hwnd == m_hWnd;
            UINT message = msg->message;
            WPARAM wp = msg->wParam;
            LPARAM lp = msg->lParam;
            if (target) {
                const LRESULT hit = target->SendMessage(
                    WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(msg->pt.x), static_cast<WORD>(msg->pt.y)));
                if (hit == HTCLIENT) {
                    CPoint client = msg->pt;
                    target->ScreenToClient(&client);
                    lp = MAKELPARAM(static_cast<WORD>(client.x), static_cast<WORD>(client.y));
                } else {
                    // Outside the client area the message takes the hit code in wParam and screen
                    // coordinates in lParam. A left press on a caption becomes WM_NCLBUTTONDOWN
                    // with HTCAPTION.
                    message = client_button_to_nc(message);
                    wp = static_cast<WPARAM>(hit);
                    lp = MAKELPARAM(static_cast<WORD>(msg->pt.x), static_cast<WORD>(msg->pt.y));
                }
            }
            Hide();
            if (for_tip && target) target->PostMessage(message, wp, lp);
            return TRUE;
        }
        case WM_MOUSELEAVE:
            if (msg->hwnd != owner_hwnd) break;
            Hide();
            return TRUE;
        default: break;
    }
    if (GetFocus()) return CWnd::PreTranslateMessage(msg);
    Hide();
    return TRUE;
}
