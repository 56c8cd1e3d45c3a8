/*
 * Turns typing into catalogue searches and acts on the row chosen with Enter. Each change of the
 * edit rebuilds m_results and the list box together; OnOK then takes the item at the selected row,
 * shows, stores or runs it, and closes. Two flags steer this: m_post chooses between posting to
 * the target and keeping the symbol as the result, m_modeless between hiding the window and ending
 * the dialog. Emptying the edit by hand closes the wizard like a cancel.
 */
#include "app/blocks/key_wizard/key_wizzard_dlg.h"

#include "app/config/config.h"
#include "app/shell/hot_key.h"
#include "base/common/xstr.h"
#include "platform/winui/resource.h"
#include "platform/winui/stdctrls.h"

#include <boost/serialization/singleton.hpp>

#include <mutex>

namespace {

void RegisterKeyWizardTemplate() {
    static std::once_flag once;
    std::call_once(once, [] {
        using D = CKeyWizzardDlg;
        DialogTemplate t;
        t.id = D::kTemplate;
        t.caption = L"键盘精灵";
        t.cx = 130;
        t.cy = 150;
        t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
        t.ex_style = WS_EX_TOOLWINDOW;
        t.items = {
            dlg::EditText(D::kInput, 2, 2, 126, 13, ES_AUTOHSCROLL | ES_UPPERCASE | WS_TABSTOP),
            dlg::ListBox(D::kResults, 2, 17, 126, 131, LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER),
        };
        RegisterDialogTemplate(t);
    });
}

// Read from the configuration at each call, so a changed setting counts from the next symbol
// shown.
bool SymbolSync() {
    return boost::serialization::singleton<CConfig>::get_mutable_instance().GetInterfaceConfig().MMSymbolSync != 0;
}

}  // namespace

// The callback given to m_actions holds this, so the dialog must stay at its address. Through it
// the index commands take the same path as symbols chosen from the list.
CKeyWizzardDlg::CKeyWizzardDlg(CWnd* parent, wchar_t first_key)
    : CDialog(kTemplate, parent),
      m_target(parent),
      m_firstKey(first_key),
      m_actions(XMsgSender(parent), [this](const symbol_info& s, unsigned char flag) { ShowSymbol(s, flag); }) {
    RegisterKeyWizardTemplate();
    MapControl(EN_CHANGE, kInput, &CKeyWizzardDlg::OnInputChanged);
}

BOOL CKeyWizzardDlg::Create(UINT template_id, CWnd* parent) {
    m_modeless = true;
    return CDialog::Create(template_id, parent);
}

INT_PTR CKeyWizzardDlg::DoModal() {
    m_modeless = false;
    return CDialog::DoModal();
}

CEdit* CKeyWizzardDlg::Input() const { return static_cast<CEdit*>(GetDlgItem(kInput)); }
CListBox* CKeyWizzardDlg::Results() const { return static_cast<CListBox*>(GetDlgItem(kResults)); }

BOOL CKeyWizzardDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    Input()->SetLimitText(kMaxInput);
    PlaceAtParentCorner();
    Input()->SetFocus();
    if (m_firstKey) PostKeyToInput(m_firstKey);
    return FALSE;  // the focus is set
}

// Aligns the lower right corners: a client area ending at x 1000 and a wizard 260 wide give a left
// edge of 740. A wizard larger than the client area in either direction stays where it is.
void CKeyWizzardDlg::PlaceAtParentCorner() {
    if (!m_target || !m_target->GetSafeHwnd()) return;
    CRect client, window;
    m_target->GetClientRect(&client);
    m_target->ClientToScreen(&client);
    GetWindowRect(&window);
    if (window.Width() > client.Width() || window.Height() > client.Height()) return;
    SetWindowPos(nullptr, client.right - window.Width(), client.bottom - window.Height(), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Posted rather than sent, so that the key passes through the message loop, where a key-down is
// translated into a character. The value serves as a virtual key code, so letters must be upper
// case: 'A' is 65 in both codes, while 'a' (97) would be the numeric pad's 1.
void CKeyWizzardDlg::PostKeyToInput(wchar_t key) { Input()->PostMessage(WM_KEYDOWN, key, 1); }

void CKeyWizzardDlg::SetInitialKey(wchar_t key) {
    m_firstKey = key;
    // A wizard already on screen is not moved, so it stays where the user dragged it.
    if (!IsWindowVisible()) PlaceAtParentCorner();
    Input()->SetFocus();
    PostKeyToInput(key);
}

BOOL CKeyWizzardDlg::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_KEYDOWN) {
        switch (msg->wParam) {
            case VK_RETURN: OnOK(); return TRUE;
            case VK_PRIOR: case VK_NEXT: case VK_UP: case VK_DOWN:
                // The selection moves while the focus stays in the edit.
                Results()->SendMessage(WM_KEYDOWN, msg->wParam, msg->lParam);
                return TRUE;
            case VK_ESCAPE: break;
            // Redirects the key to the edit before it is dispatched, so typing works even when the
            // list has the focus. Escape is left to the base class.
            default: msg->hwnd = Input()->GetSafeHwnd(); break;
        }
    } else if (msg->message == WM_CHAR && msg->wParam >= L'a' && msg->wParam <= L'z') {
        msg->wParam -= L'a' - L'A';
    }
    return CDialog::PreTranslateMessage(msg);
}

void CKeyWizzardDlg::OnInputChanged() {
    // Emptying the edit in ClearResults raises this same notification. Without the check it would
    // be taken for the user deleting the text, and OnCancel would run in the middle of a close.
    if (m_clearing) return;
    m_results.clear();
    Results()->ResetContent();
    CString text;
    Input()->GetWindowText(text);
    if (text.IsEmpty()) {
        OnCancel();
        return;
    }
    std::vector<std::shared_ptr<CHotKeyData>> found;
    boost::serialization::singleton<CHotKey>::get_mutable_instance().Search(XStr::UNC2ASC(text), found, kMaxResults);
    // One repaint for the whole list rather than one per row.
    Results()->SetRedraw(FALSE);
    for (auto& item : found) {
        const std::wstring row = KeyWizardRowText(*item);
        // Items without a row text are dropped from both sides, so m_results[i] belongs to row i,
        // as OnOK expects: of three hits with an empty second, rows 0 and 1 are the first and
        // third. A sorting list style would break this match.
        if (row.empty()) continue;
        const int at = Results()->AddString(row.c_str());
        m_results.push_back(std::move(item));
        // The list box holds a bare pointer; m_results owns the item. Growth of the vector moves
        // the shared pointers, not the items they point to.
        Results()->SetItemDataPtr(at, m_results.back().get());
    }
    if (!m_results.empty()) Results()->SetCurSel(0);
    Results()->SetRedraw(TRUE);
    Results()->Invalidate();
}

// With no row selected GetCurSel gives -1 and nothing is done, yet the dialog still closes with
// IDOK. The same goes for a non-symbol row when posting is off, so a modal caller has to look at
// the result symbol, not only at the return value.
void CKeyWizzardDlg::OnOK() {
    const int row = Results()->GetCurSel();
    if (row >= 0 && row < static_cast<int>(m_results.size())) {
        // The row's item stays alive through the choice though the results are cleared after it.
        const std::shared_ptr<CHotKeyData> item = m_results[static_cast<size_t>(row)];
        if (item->GetType() == 2) {
            const symbol_info& symbol = static_cast<const CHotKeySymbol&>(*item).symbol;
            if (m_post)
                ShowSymbol(symbol, 1);
            else
                m_resultSymbol = symbol;
        } else if (m_post) {
            m_actions.Run(*item);
        }
    }
    Close(IDOK);
}

void CKeyWizzardDlg::OnCancel() { Close(IDCANCEL); }

void CKeyWizzardDlg::Close(int result) {
    // Done before hiding, so the kept wizard comes back empty.
    ClearResults();
    if (m_modeless)
        ShowWindow(SW_HIDE);
    else
        EndDialog(result);
}

void CKeyWizzardDlg::ClearResults() {
    m_results.clear();
    // Before the window is created, or after it is gone, there are only the stored results to
    // clear.
    if (!GetSafeHwnd()) return;
    m_clearing = true;
    Results()->ResetContent();
    Input()->SetWindowText(L"");
    m_clearing = false;
}

// Called with flag 1 for a chosen row and 0 for an index command. The target gets the symbol
// before the Force message.
void CKeyWizzardDlg::ShowSymbol(const symbol_info& symbol, unsigned char flag) const {
    XMsgSender sender(m_target);
    sender.PostSymbol(symbol, flag);
    sender.PostForce(0);
    if (m_broadcast && SymbolSync()) m_broadcast(symbol, flag);
}
