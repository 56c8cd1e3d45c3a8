// CDialog: a dialog made from its template, run modally or modelessly.
#include "platform/winui/dialog.h"

#include "platform/winui/dialog_impl.h"
#include "platform/winui/test_hooks.h"

#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cwchar>

using namespace qen::winui;

IMPLEMENT_DYNAMIC(CDialog, CWnd)

namespace {
// `owned` tells the caller whether the font is its to delete; the stock font is not.
HFONT template_font(const DialogTemplate& t, bool* owned) {
    *owned = false;
    if (!(t.style & DS_SETFONT)) return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    LOGFONT lf{};
    // Points to pixels at 96 dpi: 9 points give 12. The minus sign asks for that character height
    // without the internal leading.
    lf.lfHeight = -static_cast<LONG>(std::lround(t.font_size * 96.0 / 72.0));
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    // The last element stays zero from `lf{}` and so ends a name that fills the array.
    std::wcsncpy(lf.lfFaceName, t.font_face.c_str(), LF_FACESIZE - 1);
    *owned = true;
    return CreateFontIndirect(&lf);
}

// Horizontal units are quarters of the base width, vertical ones eighths of the base height. The
// edges are scaled, not the sizes, so neighbours meet without gaps: with a base width of 6, x = 1
// and cx = 1 give edges 2 and 3, where the width scaled alone would round to 2.
RECT map_units(SIZE base, int x, int y, int cx, int cy) {
    auto scale = [](int v, LONG num, LONG den) { return static_cast<LONG>(std::lround(static_cast<double>(v) * num / den)); };
    return RECT{scale(x, base.cx, 4), scale(y, base.cy, 8), scale(x + cx, base.cx, 4), scale(y + cy, base.cy, 8)};
}

// The window whose top level owns a modal dialog: the given parent's, else the active window.
HWND modal_owner(CWnd* parent) {
    HWND h = parent ? parent->m_hWnd : GetActiveWindow();
    if (!h) return nullptr;
    if (CWnd* w = CWnd::FromHandle(h)) {
        // The owner is the top-level window, so that disabling it blocks the whole frame and not
        // just the panel given as parent.
        CWnd* top = w->GetTopLevelParent();
        return top ? top->m_hWnd : h;
    }
    return h;
}
}  // namespace

// Enter without a default button sends IDOK and Esc sends IDCANCEL, so these entries also serve
// the keys. The pointers name virtual members, so an override in a derived dialog is what runs.
CDialog::CDialog() {
    MapCommand(IDOK, &CDialog::OnOK);
    MapCommand(IDCANCEL, &CDialog::OnCancel);
}

CDialog::CDialog(UINT template_id, CWnd* parent) : CDialog() {
    m_nIDTemplate = template_id;
    m_pParentWnd = parent;
}

// The derived parts are already gone here, so virtual calls made while the window is destroyed
// reach CDialog's versions, not the overrides.
CDialog::~CDialog() {
    if (m_hWnd && IsWindow(m_hWnd)) DestroyWindow();
}

BOOL CDialog::Create(UINT template_id, CWnd* parent) {
    m_nIDTemplate = template_id;
    // A null parent keeps the one given to the constructor.
    if (parent) m_pParentWnd = parent;
    const DialogTemplate* t = FindDialogTemplate(template_id);
    return t ? CreateIndirect(*t, m_pParentWnd) : FALSE;
}

// Builds the window in a fixed order: frame, state, size, controls, PreInitDialog, WM_INITDIALOG,
// and showing last. Handlers can destroy the window along the way, which is why `self` is kept and
// tested with IsWindow after such steps.
BOOL CDialog::CreateIndirect(const DialogTemplate& t, CWnd* parent) {
    if (m_hWnd) return FALSE;
    if (parent) m_pParentWnd = parent;
    bool own_font = false;
    HFONT font = template_font(t, &own_font);
    const SIZE base = dialog_base_units(font);
    const RECT r = map_units(base, t.x, t.y, t.cx, t.cy);
    // Visibility is held back until the controls exist and OnInitDialog has filled them.
    const DWORD style = t.style & ~WS_VISIBLE;
    HWND parent_hwnd = parent ? parent->m_hWnd : nullptr;
    POINT at{r.left, r.top};
    // A popup's template position is relative to the parent's client area, while its window needs
    // screen coordinates. Child dialogs already use the parent's, and DS_ABSALIGN means the
    // position is on the screen.
    if (!(style & WS_CHILD) && parent_hwnd && !(style & DS_ABSALIGN)) ::ClientToScreen(parent_hwnd, &at);
    const int w = r.right - r.left, h = r.bottom - r.top;
    // WS_EX_CONTROLPARENT lets the tab order go into this dialog's controls when it lies inside
    // another one.
    const DWORD ex = t.ex_style | ((style & DS_CONTROL) ? WS_EX_CONTROLPARENT : 0);
    if (!CreateEx(ex, WC_DIALOG, t.caption.c_str(), style, at.x, at.y, w, h, parent_hwnd, nullptr, nullptr)) {
        // No state has taken the font yet, so it is deleted here.
        if (own_font) DeleteObject(font);
        return FALSE;
    }
    const HWND self = m_hWnd;
    DialogState* state = state_of<DialogState>(self);
    if (!state) return FALSE;
    state->font = font;
    state->own_font = own_font;
    state->base = base;
    // The template gives the client size; the frame comes on top of it.
    CRect client, window;
    GetClientRect(&client);
    GetWindowRect(&window);
    // The window was made with the client size as its outer size. If w is 300 and the client came
    // out 284 wide, the new width is 300 + 300 - 284 = 316.
    SetWindowPos(nullptr, 0, 0, w + window.Width() - client.Width(), h + window.Height() - client.Height(),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // A position of 0,0 without DS_ABSALIGN counts as no position given, so the dialog is centred.
    if (!(style & WS_CHILD) && ((style & DS_CENTER) || (t.x == 0 && t.y == 0 && !(style & DS_ABSALIGN))))
        CenterWindow(parent);
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    for (const DialogItemTemplate& item : t.items) {
        const RECT ir = map_units(base, item.x, item.y, item.cx, item.cy);
        const DWORD item_style = item.style | WS_CHILD | (item.hidden ? 0 : WS_VISIBLE);
        HWND ctl = CreateWindowEx(item.ex_style | WS_EX_NOPARENTNOTIFY, item.class_name.c_str(), item.text.c_str(), item_style,
                                  ir.left, ir.top, ir.right - ir.left, ir.bottom - ir.top, self,
                                  reinterpret_cast<HMENU>(static_cast<intptr_t>(item.id)), nullptr, nullptr);
        if (!IsWindow(self)) return FALSE;
        if (!ctl) {
            // A template naming a class that does not exist is a broken resource.
            if (style & DS_NOFAILCREATE) continue;
            DestroyWindow();
            return FALSE;
        }
        ::SendMessage(ctl, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        // The first default push button in template order wins; later ones do not replace it.
        if (!state->def_id && equals_no_case(item.class_name, WC_BUTTON) &&
            (item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            state->def_id = static_cast<UINT>(item.id);
    }
    PreInitDialog();
    if (!IsWindow(self)) return FALSE;
    HWND first = ::GetNextDlgTabItem(self, nullptr, FALSE);
    // OnWndMsg turns this into OnInitDialog, whose result says whether the focus goes to `first`.
    const LRESULT set_focus = SendMessage(WM_INITDIALOG, reinterpret_cast<WPARAM>(first), 0);
    if (!IsWindow(self)) return FALSE;
    // A focus already recorded during initialisation is kept; DoModalIndirect uses last_focus once
    // the dialog is shown.
    if (DialogState* s = state_of<DialogState>(self); s && !s->last_focus) s->last_focus = first;
    if (set_focus && first && IsWindow(first) && (t.style & WS_VISIBLE)) focus_dialog_control(self, first);
    // OnInitDialog may already have called EndDialog, and then the dialog must not flash up.
    if ((t.style & WS_VISIBLE) && !(state_of<DialogState>(self) && state_of<DialogState>(self)->ended)) ShowWindow(SW_SHOWNORMAL);
    return TRUE;
}

bool CDialog::in_modal_loop() const {
    DialogState* s = state_of<DialogState>(m_hWnd);
    return s && s->loop;
}

INT_PTR CDialog::DoModal() {
    const DialogTemplate* t = FindDialogTemplate(m_nIDTemplate);
    return t ? DoModalIndirect(*t) : -1;
}

// Disables the owner, creates the dialog hidden, shows it and runs a nested event loop until the
// dialog ends. Then it enables the owner, hides the dialog and destroys it. Answers -1 if the
// object already has a window or creation fails.
INT_PTR CDialog::DoModalIndirect(const DialogTemplate& t) {
    if (m_hWnd) return -1;
    const HWND owner = modal_owner(m_pParentWnd);
    // An owner that was already disabled, say by another modal dialog, is left so and is not
    // enabled at the end.
    const bool disable_owner = owner && ::IsWindowEnabled(owner);
    if (disable_owner) ::EnableWindow(owner, FALSE);
    m_nModalResult = -1;
    // Works on a copy, since the styles change: WS_VISIBLE goes so that showing waits for the code
    // below, WS_CHILD so that a child template can run as a top-level window.
    DialogTemplate tmpl = t;
    tmpl.style &= ~WS_VISIBLE;
    tmpl.style &= ~WS_CHILD;
    if (!CreateIndirect(tmpl, owner ? FromHandle(owner) : nullptr)) {
        if (disable_owner && IsWindow(owner)) ::EnableWindow(owner, TRUE);
        return -1;
    }
    const HWND self = m_hWnd;
    DialogState* state = state_of<DialogState>(self);
    if (state && disable_owner) state->disabled_owner = owner;
    if (state && !state->ended) {
        ShowWindow(SW_SHOWNORMAL);
        // The state is looked up again after each step that can run handlers, since it may have
        // gone with the window.
        if (DialogState* s = state_of<DialogState>(self); s && !s->ended) {
            HWND first = s->last_focus ? s->last_focus : ::GetNextDlgTabItem(self, nullptr, FALSE);
            if (first && IsWindow(first) && ::GetFocus() != first && !::IsChild(self, ::GetFocus())) focus_dialog_control(self, first);
        }
        if (DialogState* s = state_of<DialogState>(self); s && !s->ended) {
            QEventLoop loop;
            // Points to a local object, so it is cleared after exec, before `loop` goes out of
            // scope.
            s->loop = &loop;
            if (auto hook = test_hooks().modal_loop)
                QTimer::singleShot(0, &loop, [this, self, hook] {
                    DialogState* now = state_of<DialogState>(self);
                    if (now && !now->ended) hook(this);
                });
            loop.exec(QEventLoop::DialogExec);
            if (DialogState* after = state_of<DialogState>(self)) after->loop = nullptr;
        }
    }
    if (DialogState* s = state_of<DialogState>(self)) {
        // If the window did not survive, m_nModalResult keeps what EndDialog stored, or the -1 set
        // at the start.
        m_nModalResult = s->result;
        if (s->disabled_owner) {
            s->disabled_owner = nullptr;
            if (IsWindow(owner)) ::EnableWindow(owner, TRUE);
        }
    } else if (disable_owner && IsWindow(owner) && !::IsWindowEnabled(owner)) {
        ::EnableWindow(owner, TRUE);
    }
    // The owner is active again before the dialog goes, so the focus does not wander.
    if (IsWindow(self)) ::SetWindowPos(self, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
    // Must follow the enabling above, as a disabled window is no proper target for activation.
    if (owner && IsWindow(owner)) ::SetActiveWindow(owner);
    if (IsWindow(self)) DestroyWindow();
    return m_nModalResult;
}

void CDialog::EndDialog(int result) {
    // Kept in the object as well as in the window, so that DoModalIndirect can still answer it
    // when the window is gone.
    m_nModalResult = result;
    ::EndDialog(m_hWnd, result);
}

// The return value says the message was handled; OnInitDialog's answer travels separately in
// `result`.
BOOL CDialog::OnWndMsg(UINT message, WPARAM wp, LPARAM lp, LRESULT* result) {
    if (message == WM_INITDIALOG) {
        const BOOL r = OnInitDialog();
        if (result) *result = r;
        return TRUE;
    }
    return CWnd::OnWndMsg(message, wp, lp, result);
}

// Loads the members into the controls, which also binds the DDX_Control members. An override that
// skips this must call UpdateData itself before using them. TRUE accepts the default focus; an
// override that sets its own returns FALSE.
BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    // On a failed check the dialog stays open, with the focus on the control at fault.
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

// No exchange takes place, so the edits in the controls do not reach the members.
void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::PreTranslateMessage(MSG* msg) {
    if (CWnd::PreTranslateMessage(msg)) return TRUE;
    const bool input = (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST) ||
                       (msg->message >= WM_MOUSEFIRST && msg->message <= WM_MOUSELAST);
    if (!input) return FALSE;
    // A dialog inside another dialog leaves the dialog keys to the outer one.
    if (GetStyle() & WS_CHILD)
        for (HWND p = ::GetParent(m_hWnd); p; p = ::GetParent(p))
            if (is_dialog(p)) return FALSE;
    // For mouse messages IsDialogMessage answers FALSE, so they go on to normal dispatch.
    return ::IsDialogMessage(m_hWnd, msg);
}

// With FALSE as the last argument, wParam is a direction: 0 for next, 1 for previous. With TRUE,
// as in GotoDlgCtrl, it is the control's handle.
void CDialog::NextDlgCtrl() const { ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 0, FALSE); }
void CDialog::PrevDlgCtrl() const { ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 1, FALSE); }
void CDialog::GotoDlgCtrl(CWnd* ctl) {
    if (ctl) ::SendMessage(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(ctl->m_hWnd), TRUE);
}

// Answers the raw DM_GETDEFID result: the id is in the low word and DC_HASDEFID in the high word,
// so take LOWORD before comparing it with an id.
DWORD CDialog::GetDefID() const { return static_cast<DWORD>(::SendMessage(m_hWnd, DM_GETDEFID, 0, 0)); }
void CDialog::SetDefID(UINT id) { ::SendMessage(m_hWnd, DM_SETDEFID, id, 0); }
void CDialog::MapDialogRect(LPRECT rect) const { ::MapDialogRect(m_hWnd, rect); }
