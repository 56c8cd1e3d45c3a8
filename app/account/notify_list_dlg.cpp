/*
 * Shows the stored notifications in a virtual list, with the chosen one beside it as text or as a
 * web page. ReloadAll and TakeNewNotifies put entries into m_notifies through Append, and
 * RefreshRows, driven by a timer, later makes them visible by raising the control's row count to
 * match. The control then asks for each cell's text through OnGetDispInfo. m_lock guards
 * m_notifies, and m_rowCount is the number of rows the control has been told about, which can lag
 * behind the vector.
 */
#include "app/account/notify_list_dlg.h"

#include "app/account/notify_ids.h"
#include "app/account/notify_text.h"
#include "app/charts/chart_fonts.h"
#include "app/pages/controls/list_ctrl_ex.h"
#include "app/shell/shell_messages.h"
#include "app/shell/xmessage.h"
#include "dmc/NotifyApi.h"
#include "platform/browser/web_browser.h"
#include "platform/winui/richedit.h"

#include <algorithm>

namespace {

// The timers run in this order: loading after 300 ms, the first display 200 ms later, then a
// refresh every 3000 ms.
constexpr UINT_PTR kOpeningTimer = 1, kFirstRefreshTimer = 2, kRefreshTimer = 3;
constexpr DWORD kBorderSelect = 0x8000;

}  // namespace

CNotifyListDlg::CNotifyListDlg(CWnd* owner, CWnd* parent)
    : CDialog(notify_ids::kListTemplate, parent), m_owner(owner), m_list(std::make_unique<CListCtrlEx>()),
      m_text(std::make_unique<CRichEditCtrl>()), m_browser(std::make_unique<CWebBrowser2>())
{
    RegisterNotifyTemplates();
}

CNotifyListDlg::~CNotifyListDlg() = default;

BOOL CNotifyListDlg::Create() { return CDialog::Create(notify_ids::kListTemplate, GetParent()); }

std::shared_ptr<notify_data> CNotifyListDlg::GetRow(int row) const
{
    // RefreshRows holds this lock while ShowNotify calls here, so the mutex has to be recursive.
    // The returned shared_ptr keeps the notification alive even if a reload clears the vector
    // meanwhile.
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    return row >= 0 && row < static_cast<int>(m_notifies.size()) ? m_notifies[static_cast<size_t>(row)] : nullptr;
}

BOOL CNotifyListDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CRect window;
    GetWindowRect(&window);
    // Centres the window: a screen 1920 wide and a window 520 wide give x = 960 - 260 = 700.
    const int x = GetSystemMetrics(SM_CXSCREEN) / 2 - window.Width() / 2;
    const int y = GetSystemMetrics(SM_CYSCREEN) / 2 - window.Height() / 2;
    SetWindowPos(&CWnd::wndTopMost, x, y, 0, 0, SWP_NOSIZE);
    ShowWindow(SW_SHOW);

    m_list->SubclassDlgItem(notify_ids::kList, this);
    m_list->InsertColumn(0, L"时间", LVCFMT_LEFT, 80);
    m_list->InsertColumn(1, L"标题", LVCFMT_LEFT, 300);
    m_list->SetExtendedStyle(m_list->GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_FLATSB |
                             kBorderSelect | LVS_EX_DOUBLEBUFFER);

    m_text->SubclassDlgItem(notify_ids::kText, this);
    m_text->SetFont(XGetFont(5));
    m_text->HideSelection(FALSE);

    // The browser isn't in the template, so it is created here with an empty rectangle and placed
    // by LayoutBrowser. If creation fails, the whole window is destroyed.
    if (!m_browser->Create(L"Notify", 0, CRect(0, 0, 0, 0), this, notify_ids::kBrowser)) {
        DestroyWindow();
        return FALSE;
    }
    m_text->ShowWindow(SW_HIDE);
    LayoutBrowser();
    // Loading is left to the timer, so the window is already shown when ReloadAll runs.
    SetTimer(kOpeningTimer, 300, nullptr);
    return TRUE;
}

CRect CNotifyListDlg::RightSide() const
{
    CRect client, list;
    GetClientRect(&client);
    m_list->GetClientRect(&list);
    // Starts where the list's client width ends, so both right-hand views follow the width of the
    // list.
    return CRect(list.Width(), 0, client.right, client.bottom);
}

void CNotifyListDlg::LayoutBrowser()
{
    if (!m_browser->GetSafeHwnd()) return;
    m_browser->MoveWindow(RightSide());
    m_browser->SetSilent(true);
    m_browser->SetFullScreen(true);
}

void CNotifyListDlg::Reload()
{
    m_text->ShowWindow(SW_HIDE);
    LayoutBrowser();
    m_browser->ShowWindow(SW_SHOW);
    ReloadAll();
}

void CNotifyListDlg::ReloadAll()
{
    notify_list all;
    NotifyApi::GetNotifyList(all);
    if (all.empty()) return;
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    m_notifies.clear();
    m_marked.clear();
    m_list->DeleteAllItems();
    m_list->SetMarkedRows(m_marked);
    // The control has just been emptied, so the count must return to 0 with it; RefreshRows adds
    // the difference between this count and the vector's size.
    m_rowCount = 0;
    m_browser->Navigate(L"about:blank");
    Append(all);
}

void CNotifyListDlg::TakeNewNotifies()
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    const int stored = NotifyApi::GetNotifyCount();
    if (stored <= m_rowCount) return;
    notify_list fresh;
    NotifyApi::GetNotifyList(fresh, m_rowCount, stored - m_rowCount);
    Append(fresh);
}

void CNotifyListDlg::Append(const notify_list& oldest_first)
{
    // Walks backwards to put the newest first within a batch: 1, 2, 3 become rows 3, 2, 1, and a
    // later batch 4, 5 follows below as 5, 4.
    for (auto it = oldest_first.rbegin(); it != oldest_first.rend(); ++it) {
        if (!*it) continue;
        // The size before the push is the row this entry will get, so the mark must be taken
        // first. Null entries were skipped above and use no row.
        if (HasWebAddress(**it)) m_marked.push_back(static_cast<int>(m_notifies.size()));
        m_notifies.push_back(*it);
    }
    m_list->SetMarkedRows(m_marked);
}

void CNotifyListDlg::RefreshRows()
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    const int size = static_cast<int>(m_notifies.size());
    if (size <= m_rowCount) return;
    // Grows the control by the difference: 5 rows shown and 7 held give 5 + 7 - 5 = 7. The list
    // stores no text, so the count is all it needs.
    m_list->SetItemCountEx(m_list->GetItemCount() + size - m_rowCount, LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
    m_rowCount = size;
    // After new rows appear, the selection and the right side go back to row 0. With no growth the
    // method has already returned and the user's choice stays.
    m_list->SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_list->Invalidate();
    m_list->UpdateWindow();
    ShowNotify(0);
}

void CNotifyListDlg::ShowNotify(int row)
{
    const std::shared_ptr<notify_data> notify = GetRow(row);
    // A row outside the list gives null and leaves the right side as it is.
    if (!notify) return;
    if (HasWebAddress(*notify)) {
        m_text->ShowWindow(SW_HIDE);
        LayoutBrowser();
        m_browser->ShowWindow(SW_SHOW);
        m_browser->Navigate(NotifyUrl(*notify));
        return;
    }
    // Text in the editor, over the browser's place.
    m_browser->ShowWindow(SW_HIDE);
    m_text->MoveWindow(RightSide());
    m_text->ShowWindow(SW_SHOW);
    ShowTitledText(*m_text, NotifyTitle(*notify), NotifyContent(*notify));
}

void CNotifyListDlg::OnGetDispInfo(NMHDR* hdr)
{
    auto* info = reinterpret_cast<NMLVDISPINFO*>(hdr);
    LVITEM& item = info->item;
    if (!(item.mask & LVIF_TEXT) || !item.pszText || item.cchTextMax <= 0) return;
    const std::shared_ptr<notify_data> notify = GetRow(item.iItem);
    std::wstring text;
    if (notify) text = item.iSubItem == 0 ? NotifyRowTime(*notify) : item.iSubItem == 1 ? NotifyTitle(*notify) : L"";
    // One place is kept for the terminating zero: a buffer of 260 takes at most 259 characters,
    // and longer text is cut.
    const size_t n = std::min(text.size(), static_cast<size_t>(item.cchTextMax - 1));
    std::wmemcpy(item.pszText, text.data(), n);
    item.pszText[n] = 0;
}

BOOL CNotifyListDlg::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result)
{
    auto* hdr = reinterpret_cast<NMHDR*>(lp);
    if (hdr && hdr->idFrom == static_cast<UINT_PTR>(notify_ids::kList)) {
        if (hdr->code == LVN_GETDISPINFO) {
            OnGetDispInfo(hdr);
            return TRUE;
        }
        if (hdr->code == NM_CLICK) {
            const auto* click = reinterpret_cast<NMITEMACTIVATE*>(lp);
            // iItem is -1 when the click hit no row.
            if (click->iItem >= 0) ShowNotify(click->iItem);
            return TRUE;
        }
    }
    return CDialog::OnNotify(wp, lp, result);
}

void CNotifyListDlg::OnTimer(UINT_PTR id)
{
    // Each of the first two stages stops its own timer and starts the next, so rows are loaded
    // before they are first displayed.
    switch (id) {
        case kOpeningTimer:
            m_text->ShowWindow(SW_HIDE);
            LayoutBrowser();
            ReloadAll();
            KillTimer(kOpeningTimer);
            SetTimer(kFirstRefreshTimer, 200, nullptr);
            break;
        case kFirstRefreshTimer:
            RefreshRows();
            KillTimer(kFirstRefreshTimer);
            SetTimer(kRefreshTimer, 3000, nullptr);
            break;
        case kRefreshTimer: RefreshRows(); break;
        default: CDialog::OnTimer(id); break;
    }
}

void CNotifyListDlg::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    // Size messages can arrive before OnInitDialog has attached the controls. Only the visible
    // view is moved here; the hidden one gets its place when ShowNotify brings it up.
    if (!m_list->GetSafeHwnd()) return;
    if (m_browser->GetSafeHwnd() && m_browser->IsWindowVisible()) LayoutBrowser();
    if (m_text->GetSafeHwnd() && m_text->IsWindowVisible()) m_text->MoveWindow(RightSide());
}

// Closing hides the window: the main frame keeps it and shows it again.
void CNotifyListDlg::OnCancel() { ShowWindow(SW_HIDE); }

LRESULT CNotifyListDlg::WindowProc(UINT message, WPARAM wp, LPARAM lp)
{
    if (message == QEN_XWM_XMESSAGE) {
        auto* msg = reinterpret_cast<XMessage*>(lp);
        if (!msg) return 0;
        // Only a message with code 1 has its first parameter read as a command number.
        const auto* command = msg->GetCode() == 1 ? msg->GetParamAs<XMsgParamULong>(0) : nullptr;
        if (command && command->GetValue() == notify_ids::kNewNotifiesCommand) TakeNewNotifies();
        // A non-null message is released here whether or not its command was known. This must stay
        // after the last use of command, which was obtained from it.
        msg->Release();
        return 0;
    }
    return CDialog::WindowProc(message, wp, lp);
}
