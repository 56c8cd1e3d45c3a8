/*
 * Runs the editor window for one formula. SetStudy picks the record before the dialog opens, and
 * OnInitDialog asks for its password, attaches the controls and fills them. From then on
 * OnCommand, OnNotify and the context menu pass the user's actions to the handlers, which change
 * the controls and m_explanation but not the store. The record itself is written only by the
 * saving half of the class, in formula_edit_save.cpp. m_modified gathers changes made here, while
 * the property panel keeps its own flag, and OnCancel asks both.
 */
#include "app/formulas/dialogs/formula_edit_dlg.h"

#include "app/blocks/input_string_dlg.h"
#include "app/charts/chart_fonts.h"
#include "app/formulas/dialogs/formula_colorize.h"
#include "app/formulas/dialogs/formula_dlg_templates.h"
#include "app/formulas/dialogs/formula_dlg_text.h"
#include "app/formulas/dialogs/formula_explain_dlg.h"
#include "app/formulas/dialogs/formula_lexer.h"
#include "app/formulas/dialogs/formula_setting_dlg.h"
#include "app/formulas/dialogs/tafunc_set_dlg.h"
#include "app/formulas/store/formula_finder.h"
#include "app/formulas/store/formula_store.h"
#include "base/common/xstr.h"
#include "formula/compiler/compiler.h"
#include "platform/winui/commonctrls.h"
#include "platform/winui/menu.h"
#include "platform/winui/richedit.h"
#include "platform/winui/system.h"

#include <boost/serialization/singleton.hpp>

#include <cstring>

namespace {

TAF_Manager& Store() { return boost::serialization::singleton<TAF_Manager>::get_mutable_instance(); }

constexpr int kMargin = 4;

// Gives the rectangle in the dialog's client coordinates, the ones MoveWindow expects for a child.
// The control must exist, since the result of GetDlgItem is used unchecked.
CRect ChildRect(const CWnd* dialog, int id)
{
    CRect r;
    dialog->GetDlgItem(id)->GetWindowRect(&r);
    dialog->ScreenToClient(&r);
    return r;
}

}  // namespace

CFormulaEditDlg::CFormulaEditDlg(CWnd* target, CWnd* parent)
    : CDialog(kTemplate, parent), m_target(target), m_lexer(std::make_unique<XFormulaLexer>()),
      m_panel(std::make_unique<CFormulaSettingDlg>()), m_source(std::make_unique<CRichEditCtrl>()),
      m_messages(std::make_unique<CRichEditCtrl>()), m_tabs(std::make_unique<CTabCtrl>()), m_grid(0, 0)
{
    // The base class has been given only the template's id, so the template must be registered by
    // the time the window is created.
    RegisterFormulaDialogTemplates();
}

CFormulaEditDlg::~CFormulaEditDlg() = default;

// Call this before the dialog opens, because OnInitDialog decides by m_study. An unknown name
// leaves m_study null, and the editor then starts on a new formula.
void CFormulaEditDlg::SetStudy(const std::string& name)
{
    m_study.reset();
    m_explanation.Empty();
    if (!Store().FindStudy(name, m_study)) {
        m_study.reset();
        return;
    }
    m_explanation = XStr::ASC2UNC(m_study->explanation);
}

BOOL CFormulaEditDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (m_study) {
        m_mode = kModeExisting;
        if (!m_study->password.empty()) {
            CString answer;
            InputPasswordBox(L"密码输入窗口", L"输入密码", answer, this);
            // Only the typed text decides; the result of the password box is not looked at. On a
            // mismatch the dialog ends before any control is attached, and m_initialised stays
            // false, so a late OnSize does not lay anything out.
            if (XStr::UNC2ASC(answer) != m_study->password) {
                AfxMessageBox(L"密码错误！", MB_OK);
                EndDialog(IDCANCEL);
                return TRUE;
            }
        }
        // Both values describe the record as it was opened. Save compares the name to notice a
        // rename and remove the old entry, and StoreRecord compares the count to decide whether
        // stored parameter values must be reset.
        m_oldName = m_study->name;
        m_paramsBefore = m_study->params.size();
    } else {
        m_mode = kModeNew;
    }
    m_source->SubclassDlgItem(kSource, this);
    m_messages->SubclassDlgItem(kMessages, this);
    m_tabs->SubclassDlgItem(kTabs, this);
    m_source->SetFont(XGetFont(17));
    m_messages->SetFont(XGetFont(16));

    CreateGrid();
    m_panel->SetStudy(m_study);
    m_panel->SetTypePath(m_typePath);
    // The place holder's rectangle serves both the panel and the parameter grid. They lie on top
    // of each other, and ShowTab keeps one of them visible.
    const CRect place = ChildRect(this, kPanelPlace);
    m_panel->Create(CFormulaSettingDlg::kTemplate, this);
    m_panel->MoveWindow(&place);
    m_panel->ShowWindow(SW_SHOW);

    // The order matters: ShowTab and OnNotify take index 1 as the parameter grid and index 0 as
    // the property panel.
    m_tabs->InsertItem(0, L"设置");
    m_tabs->InsertItem(1, L"参数");
    if (m_study) {
        ShowTab(1);
        GetDlgItem(kName)->SetWindowText(XStr::ASC2UNC(m_study->name));
        GetDlgItem(kName)->EnableWindow((m_study->flags & kStudySystem) == 0);
        GetDlgItem(kDescription)->SetWindowText(XStr::ASC2UNC(m_study->description));
        m_source->SetWindowText(XStr::ASC2UNC(m_study->source));
        FillParamGrid();
    } else {
        ShowTab(0);
    }
    ColorizeFormula();
    // A rich edit control reports EN_CHANGE only with this mask bit. Setting it after the text is
    // loaded and coloured keeps the loading from counting as an edit.
    m_source->SetEventMask(m_source->GetEventMask() | ENM_CHANGE);

    m_descriptionRect = ChildRect(this, kDescription);
    m_buttonRect = ChildRect(this, IDCANCEL);
    m_sourceRect = ChildRect(this, kSource);
    m_messageRect = ChildRect(this, kMessages);
    m_panelRect = place;
    // WM_SIZE can arrive while the dialog is still being built; until this flag is set OnSize
    // leaves the layout alone, as the rectangles noted above would be empty.
    m_initialised = true;
    LayoutControls();
    // Filling the name and description fields above sends EN_CHANGE, which sets the flag through
    // OnCommand, so it is cleared last.
    m_modified = false;
    return TRUE;
}

void CFormulaEditDlg::CreateGrid()
{
    const CRect place = ChildRect(this, kPanelPlace);
    m_grid.Create(place, this, kGridId, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP);
    m_grid.SetGridBkColor(RGB(255, 255, 255));
    m_grid.SetColumnCount(4);
    // One header row plus 16 parameter rows. The rows are fixed in number, and GatherParams and
    // OnCompile read rows 1 to kMaxParams.
    m_grid.SetRowCount(kMaxParams + 1);
    m_grid.SetFixedRowCount(1);
    const wchar_t* headers[] = {L"参数名", L"最小", L"最大", L"缺省"};
    for (int c = 0; c < 4; ++c) {
        m_grid.SetItemText(0, c, headers[c]);
        m_grid.SetColumnWidth(c, place.Width() / 4 - 1);
    }
    for (int r = 0; r < m_grid.GetRowCount(); ++r) m_grid.SetRowHeight(r, 18);
}

void CFormulaEditDlg::FillParamGrid()
{
    // A formula that comes with more parameters than the grid holds shows its first rows.
    for (size_t i = 0; i < m_study->params.size() && i < static_cast<size_t>(kMaxParams); ++i) {
        const TAF_StudyParam& p = m_study->params[i];
        // Row 0 holds the headers, so parameter 0 goes to row 1.
        const int row = static_cast<int>(i) + 1;
        CString number;
        m_grid.SetItemText(row, 0, XStr::ASC2UNC(p.name));
        number.Format(L"%d", p.minimum);
        m_grid.SetItemText(row, 1, number);
        number.Format(L"%d", p.maximum);
        m_grid.SetItemText(row, 2, number);
        number.Format(L"%d", p.defaultValue);
        m_grid.SetItemText(row, 3, number);
    }
}

// Selecting a tab from code sends no TCN_SELCHANGE, so this can be called from OnNotify without
// recursion, and callers need it to switch the windows as well as the tab.
void CFormulaEditDlg::ShowTab(int tab)
{
    m_tabs->SetCurSel(tab);
    // A cell still being edited is closed before its grid disappears.
    if (tab != 1) m_grid.EndEditing(true);
    m_grid.ShowWindow(tab == 1 ? SW_SHOW : SW_HIDE);
    m_panel->ShowWindow(tab == 1 ? SW_HIDE : SW_SHOW);
}

BOOL CFormulaEditDlg::PreTranslateMessage(MSG* msg)
{
    // Names, parameters and source are typed in capitals; the property panel keeps what is typed
    // there (version, passwords).
    if (msg->message == WM_CHAR && msg->wParam >= L'a' && msg->wParam <= L'z' && m_hWnd &&
        (msg->hwnd == m_hWnd || ::IsChild(m_hWnd, msg->hwnd))) {
        const HWND panel = m_panel->GetSafeHwnd();
        // Subtracts 32, so 'k' (107) becomes 'K' (75). Other characters pass unchanged, and so
        // does pasted text, which does not arrive as WM_CHAR. The explanation dialog is a window
        // of its own, not a child, and keeps its case too.
        if (!panel || (msg->hwnd != panel && !::IsChild(panel, msg->hwnd))) msg->wParam -= L'a' - L'A';
    }
    return CDialog::PreTranslateMessage(msg);
}

BOOL CFormulaEditDlg::OnCommand(WPARAM wp, LPARAM lp)
{
    const int id = LOWORD(wp);
    const UINT code = HIWORD(wp);
    // Only these three fields count here; the panel tracks its own edits. OK and Cancel fall
    // through to the base class, which calls the virtual OnOK and OnCancel.
    if (code == EN_CHANGE && (id == kName || id == kDescription || id == kSource)) {
        if (id == kSource) ColorizeFormula();
        m_modified = true;
        return TRUE;
    }
    if (code == BN_CLICKED) {
        switch (id) {
            case kCompile: OnCompile(); return TRUE;
            case kSaveAs: OnSaveAs(); return TRUE;
            case kExplain: OnEditExplain(); return TRUE;
            case kFunction: OnInsertFunction(); return TRUE;
            default: break;
        }
    }
    return CDialog::OnCommand(wp, lp);
}

BOOL CFormulaEditDlg::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lp);
    if (hdr->idFrom == static_cast<UINT_PTR>(kTabs) && hdr->code == TCN_SELCHANGE) {
        ShowTab(m_tabs->GetCurSel() == 1 ? 1 : 0);
        return TRUE;
    }
    return CDialog::OnNotify(wp, lp, result);
}

void CFormulaEditDlg::ColorizeFormula() { ColorizeFormulaText(*m_source, *m_lexer); }

void CFormulaEditDlg::SetSelectionColor(COLORREF color) { SetRichSelectionColor(*m_source, color); }

void CFormulaEditDlg::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    if (m_initialised) LayoutControls();
}

// Works from the rectangles noted at start rather than the current ones, so repeated resizing does
// not add up errors. The std::max calls keep a rectangle from turning inside out when the window
// is very small.
void CFormulaEditDlg::LayoutControls()
{
    CRect client;
    GetClientRect(&client);
    const int right = client.right - kMargin, bottom = client.bottom - kMargin;
    CRect panel = m_panelRect;
    panel.bottom = std::max(panel.top, bottom);
    m_panel->MoveWindow(&panel);
    m_grid.MoveWindow(&panel);

    CRect description = m_descriptionRect;
    description.right = std::max(description.left, right);
    GetDlgItem(kDescription)->MoveWindow(&description);

    // Buttons are placed from the right edge leftwards, all as wide as the Cancel button. With a
    // client width of 600 and buttons of 54, Cancel spans 542 to 596 and OK 484 to 538.
    int x = right;
    for (int id : {static_cast<int>(IDCANCEL), static_cast<int>(IDOK), static_cast<int>(kSaveAs), static_cast<int>(kCompile),
                   static_cast<int>(kFunction), static_cast<int>(kExplain)}) {
        const CRect button(x - m_buttonRect.Width(), m_buttonRect.top, x, m_buttonRect.bottom);
        GetDlgItem(id)->MoveWindow(&button);
        x = button.left - kMargin;
    }

    // The message pane keeps its height at the bottom and the source takes the rest. With a client
    // height of 500 and a pane of 100, the pane spans 396 to 496 and the source ends at 392.
    CRect messages(m_messageRect.left, bottom - m_messageRect.Height(), std::max(m_messageRect.left, right), bottom);
    m_messages->MoveWindow(&messages);
    CRect source(m_sourceRect.left, m_sourceRect.top, std::max(m_sourceRect.left, right),
                 std::max(m_sourceRect.top, messages.top - kMargin));
    m_source->MoveWindow(&source);
}

// A trial run on what is on screen: the result is only reported in the message pane, and the
// store's record stays as it is.
void CFormulaEditDlg::OnCompile()
{
    m_messages->SetWindowText(L"");
    CString source_text;
    m_source->GetWindowText(source_text);
    if (source_text.IsEmpty()) {
        AfxMessageBox(L"指标内容为空", MB_OK);
        return;
    }
    // Closes an open cell first, so that the name being typed is read with the others.
    m_grid.EndEditing(true);
    std::vector<std::string> names;
    for (int row = 1; row <= kMaxParams; ++row) {
        const CString name = m_grid.GetItemText(row, 0);
        // Rows without a name are skipped, so gaps between parameters are allowed; the names keep
        // their row order.
        if (!name.IsEmpty()) names.push_back(XStr::UNC2ASC(name));
    }
    const std::string source = XStr::UNC2ASC(source_text);
    TAF_CompileResult result;
    TAF_CompileError error;
    TAF_Finder finder;
    TAF_Compiler compiler(nullptr);
    if (compiler.CompileStudyFormula(XStr::UNC2ASC(ItemText(this, kName)).c_str(), source.c_str(), names, result, error, &finder)) {
        m_messages->SetWindowText(L"编译成功");
        return;
    }
    // The error positions are byte offsets into the converted text, not into the wide text of the
    // control. The token's offset counts from the start of its sentence, so the word is cut out of
    // `statement`.
    const std::string statement = SliceDoubleByteText(source, error.sentence_start, error.sentence_length);
    const std::string word = SliceDoubleByteText(statement, error.token_start, error.token_length);
    CString text;
    text.Format(L"编译失败!\n语句: %s\n错误%d: \"%s\"  %s", XStr::ASC2UNC(statement).GetString(), error.code,
                XStr::ASC2UNC(word).GetString(), XStr::ASC2UNC(error.message).GetString());
    m_messages->SetWindowText(text);
}

void CFormulaEditDlg::OnEditExplain()
{
    CFormulaExplainDlg dlg(this);
    dlg.SetCaption(L"修改指标说明");
    dlg.SetText(m_explanation);
    // Cancelling or leaving the text as it was does not mark the formula as modified. A new text
    // waits in m_explanation until GatherStudy copies it into the record.
    if (dlg.DoModal() != IDOK || dlg.GetText() == m_explanation) return;
    m_explanation = dlg.GetText();
    m_modified = true;
}

void CFormulaEditDlg::OnInsertFunction()
{
    CTAFuncSetDlg dlg(this);
    if (dlg.DoModal() != IDOK) return;
    TAFuncEntry entry;
    dlg.GetFunction(entry);
    CString text = XStr::ASC2UNC(entry.F);
    // The same "( , )" is added for every entry.P from 1 up; below that the text of entry.F goes
    // in alone.
    if (entry.P >= 1) text.Format(L"%s( , )", XStr::ASC2UNC(entry.F).GetString());
    InsertAtCaret(text);
}

// Collapses the selection to its end first, so selected text is kept: with 3 to 7 selected the new
// text goes in at 7. The TRUE makes the insertion undoable.
void CFormulaEditDlg::InsertAtCaret(const CString& text)
{
    long start = 0, end = 0;
    m_source->GetSel(start, end);
    m_source->SetSel(end, end);
    m_source->ReplaceSel(text, TRUE);
}

void CFormulaEditDlg::OnContextMenu(CWnd* wnd, CPoint pos)
{
    if (!wnd || wnd->GetSafeHwnd() != m_source->GetSafeHwnd()) return;
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, kMenuCut, L"剪切");
    menu.AppendMenu(MF_STRING, kMenuCopy, L"复制");
    menu.AppendMenu(MF_STRING, kMenuPaste, L"粘贴");
    menu.AppendMenu(MF_STRING, kMenuDelete, L"删除");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, kMenuSelectAll, L"全选");
    menu.AppendMenu(MF_STRING, kMenuClear, L"清空");
    // TPM_RETURNCMD hands the choice back as the return value instead of sending WM_COMMAND. That
    // matters because commands 1 and 2 equal IDOK and IDCANCEL and would close the editor. A
    // dismissed menu returns 0 and ends in the default case.
    switch (static_cast<UINT>(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, pos.x, pos.y, this))) {
        case kMenuCopy: CopySelection(); break;
        case kMenuPaste: PasteText(); break;
        case kMenuDelete: DeleteSelection(); break;
        case kMenuSelectAll: m_source->SetSel(0, -1); break;
        case kMenuClear: m_source->SetWindowText(L""); break;
        default: break;  // "剪切" has no action of its own: copy and delete are at hand
    }
}

void CFormulaEditDlg::CopySelection()
{
    CString window_text;
    m_source->GetWindowText(window_text);
    // With "\r" breaks the positions agree with the control's.
    std::wstring text;
    const std::wstring& raw = window_text.str();
    for (size_t i = 0; i < raw.size(); ++i) {
        text += raw[i];
        // The window text has "\r\n" where the control counts one position. In "A\r\nB" the B is
        // at 3 in the raw text but at 2 for GetSel.
        if (raw[i] == L'\r' && i + 1 < raw.size() && raw[i + 1] == L'\n') ++i;
    }
    long start = 0, end = 0;
    m_source->GetSel(start, end);
    const size_t from = static_cast<size_t>(std::max(0L, std::min(start, end)));
    const size_t length = static_cast<size_t>(std::labs(end - start));
    // Leaves before the clipboard is opened, so an empty selection does not wipe what it holds.
    if (from >= text.size() || length == 0) return;
    const std::wstring piece = text.substr(from, length);
    if (!::OpenClipboard(m_hWnd)) return;
    ::EmptyClipboard();
    const size_t bytes = (piece.size() + 1) * sizeof(wchar_t);
    // The block includes the terminating zero and must be movable. Once SetClipboardData succeeds
    // the system owns it, so it is not freed here.
    if (HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        std::memcpy(::GlobalLock(block), piece.c_str(), bytes);
        ::GlobalUnlock(block);
        ::SetClipboardData(CF_UNICODETEXT, block);
    }
    ::CloseClipboard();
}

void CFormulaEditDlg::PasteText()
{
    if (!::IsClipboardFormatAvailable(CF_UNICODETEXT) || !::OpenClipboard(m_hWnd)) return;
    CString text;
    if (HANDLE block = ::GetClipboardData(CF_UNICODETEXT)) {
        const auto* data = static_cast<const wchar_t*>(::GlobalLock(block));
        // The block may lack a terminating zero, so its size bounds the search. It belongs to the
        // clipboard: the text is copied out before closing, and the block is unlocked but not
        // freed.
        const size_t count = ::GlobalSize(block) / sizeof(wchar_t);
        size_t n = 0;
        while (data && n < count && data[n]) ++n;
        if (data) text = CString(std::wstring(data, n));
        ::GlobalUnlock(block);
    }
    ::CloseClipboard();
    InsertAtCaret(text);
}

void CFormulaEditDlg::DeleteSelection() { m_source->ReplaceSel(L"", TRUE); }

void CFormulaEditDlg::OnCancel()
{
    if (m_modified || m_panel->IsModified()) {
        if (MessageBox(L"指标已被修改, 确定不保存退出么？", L"指标编辑", MB_OKCANCEL) != IDOK) return;
    }
    // An earlier OK that failed to compile or write may have left a new record in the store; it is
    // removed before the dialog closes. Declining the question above returns earlier and leaves
    // that record in place for further editing.
    DropPendingAddition();
    CDialog::OnCancel();
}
