/*
 * Shows the diary of one symbol as a tree of year, month and day beside a text editor, and writes
 * edited days back to the store. Day items carry an index into m_entries, and m_current is the
 * index of the day in the editor, or -1 for none. A change of selection first passes
 * SettleChanges, which may save, drop or refuse, and only then does OnSelected load the new text.
 * The same gate stands before writing today's entry and before closing, so an edit is not left
 * behind without a decision.
 */
#include "app/account/diary_dlg.h"

#include "app/charts/chart_fonts.h"
#include "app/config/config.h"
#include "app/shell/symbol_manager.h"
#include "base/clock.h"
#include "base/common/text_codec.h"
#include "base/common/xpath.h"
#include "platform/winui/commctrl.h"
#include "platform/winui/commonctrls.h"
#include "platform/winui/resource.h"
#include "platform/winui/richedit.h"
#include "platform/winui/treectrl.h"

#include <boost/serialization/singleton.hpp>

#include <mutex>

namespace {

constexpr int kTabs = 1119, kWriteToday = 1107, kSave = 1176, kDiscard = 1179, kAutoSave = 1132, kTree = 1177,
              kEditor = 1178, kImport = 1124, kExport = 1125;
constexpr UINT kTreeImages = 137;
// The item data of the root, years and months. Day items hold indices from 0 up, so -1 cannot be
// mistaken for one.
constexpr LPARAM kNoEntry = -1;
constexpr wchar_t kSaveQuestion[] = L"是否保存当前日记? \n<是>:保存\n<否>:不保存\n<取消>:返回继续编辑";

CConfig& Config() { return boost::serialization::singleton<CConfig>::get_mutable_instance(); }

void RegisterDiaryTemplate()
{
    static std::once_flag once;
    std::call_once(once, [] {
        DialogTemplate t;
        t.id = CDiaryDlg::kTemplate;
        t.caption = L" 投资日记";
        t.cx = 420;
        t.cy = 260;
        t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
        t.items = {
            dlg::Control(L"", kTabs, WC_TABCONTROL, 0, 4, 4, 412, 14),
            dlg::Control(L"", kTree, WC_TREEVIEW, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP,
                         4, 22, 120, 210),
            dlg::Control(L"", kEditor, RICHEDIT_CLASS,
                         ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 128, 22, 288, 210),
            dlg::PushButton(L"写今天日记", kWriteToday, 4, 240, 56, 14),
            dlg::PushButton(L"保存", kSave, 64, 240, 44, 14),
            dlg::PushButton(L"放弃", kDiscard, 112, 240, 44, 14),
            dlg::AutoCheckBox(L"自动保存", kAutoSave, 162, 242, 56, 10, WS_TABSTOP),
            dlg::PushButton(L"导入", kImport, 260, 240, 44, 14),
            dlg::PushButton(L"导出", kExport, 308, 240, 44, 14),
            dlg::DefPushButton(L"退出", IDOK, 372, 240, 44, 14),
        };
        RegisterDialogTemplate(t);
    });
}

uint32_t Today()
{
    const std::tm now = qen::clock::local_now();
    // The tm fields count years from 1900 and months from 0: 5 March 2024 is 124, 2, 5 and becomes
    // 20240305.
    return static_cast<uint32_t>((now.tm_year + 1900) * 10000 + (now.tm_mon + 1) * 100 + now.tm_mday);
}

std::wstring Numbered(const wchar_t* format, uint32_t value)
{
    wchar_t text[32];
    std::swprintf(text, 32, format, static_cast<int>(value));
    return text;
}

}  // namespace

CDiaryDlg::CDiaryDlg(CWnd* parent)
    : CDialog(kTemplate, parent), m_tabs(std::make_unique<CTabCtrl>()), m_tree(std::make_unique<CTreeCtrl>()),
      m_editor(std::make_unique<CRichEditCtrl>())
{
    RegisterDiaryTemplate();
    m_store.Open(XPath::GetUserPath());
    m_autoSave = Config().GetInterfaceConfig().DiaryAutoSave != 0;
}

// OnDestroy closes the store too; this call serves a dialog whose window was never created.
CDiaryDlg::~CDiaryDlg() { m_store.Close(); }

std::string CDiaryDlg::SymbolKey() const { return DiaryStore::SymbolKey(m_symbol.market, m_symbol.code); }

// The controls must be attached before they are filled, and the entries read before the tree is
// built. WriteToday comes after both, because it looks for today among the items of the tree.
BOOL CDiaryDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_tabs->SubclassDlgItem(kTabs, this);
    m_tree->SubclassDlgItem(kTree, this);
    m_editor->SubclassDlgItem(kEditor, this);
    GetDlgItem(kImport)->ShowWindow(SW_HIDE);
    GetDlgItem(kExport)->ShowWindow(SW_HIDE);
    CheckDlgButton(kAutoSave, m_autoSave ? BST_CHECKED : BST_UNCHECKED);

    FillEntries();
    // A rich edit control sends EN_CHANGE only when its event mask asks for it. Without this bit
    // m_textChanged would stay false and typed text would not be saved.
    m_editor->SetEventMask(m_editor->GetEventMask() | ENM_CHANGE);
    m_editor->SetFont(XGetFont(5));
    if (m_images.Create(kTreeImages, 16, 1, RGB(255, 255, 255))) m_tree->SetImageList(&m_images, TVSIL_NORMAL);
    BuildTree();
    const bool has_symbol = m_symbol.market != 0 || !m_symbol.code.empty();
    m_tabs->InsertItem(0, has_symbol ? qen::text::gbk_to_wide(GetSymbolNameEx(m_symbol)).c_str() : L"");
    WriteToday();
    UpdateButtons();
    // The focus is set here (on the editor), not by the dialog.
    return FALSE;
}

// Tree items refer to entries by position, so a refill must be followed by BuildTree.
void CDiaryDlg::FillEntries()
{
    m_entries.clear();
    m_store.List(m_entries, SymbolKey());
}

void CDiaryDlg::BuildTree()
{
    // The selection is dropped first, so that deleting the selected item does not move it to a
    // neighbour and load that entry. The handles in m_items are dead after the deletion and are
    // cleared with it.
    m_tree->SelectItem(nullptr);
    m_tree->DeleteAllItems();
    m_items.clear();
    for (int i = 0; i < static_cast<int>(m_entries.size()); ++i) AddDayItem(i);
}

// Finds or creates a heading. One map serves all levels because the keys differ in length: 0 for
// the root, 2024 for a year, 202403 for a month and 20240305 for a day.
HTREEITEM CDiaryDlg::ItemFor(uint32_t key, const std::wstring& text, int image, int selected, HTREEITEM parent)
{
    if (const auto it = m_items.find(key); it != m_items.end()) return it->second;
    const HTREEITEM item = m_tree->InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, text.c_str(), image, selected, 0, 0,
                                              kNoEntry, parent, TVI_LAST);
    m_items[key] = item;
    return item;
}

HTREEITEM CDiaryDlg::AddDayItem(int entry)
{
    const uint32_t date = m_entries[static_cast<size_t>(entry)].date;
    // For 20240305 this gives year 2024, month 202403 % 100 = 3 and day 5.
    const uint32_t year = date / 10000, month = date / 100 % 100, day = date % 100;
    const HTREEITEM root = ItemFor(0, L"我的日记", 2, 2, TVI_ROOT);
    const HTREEITEM year_item = ItemFor(year, Numbered(L"%d年", year), 0, 1, root);
    const HTREEITEM month_item = ItemFor(date / 100, Numbered(L"%d月", month), 0, 1, year_item);
    const HTREEITEM item = m_tree->InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, Numbered(L"%d日", day).c_str(), 2,
                                              2, 0, 0, entry, month_item, TVI_LAST);
    // Only the first item of a date is found by it.
    m_items.emplace(date, item);
    return item;
}

void CDiaryDlg::WriteToday()
{
    // Pending edits are settled before anything is added. This also clears the changed flag, so
    // the selection below does not ask a second time.
    if (!SettleChanges()) return;
    const uint32_t today = Today();
    if (!m_items.count(today)) {
        // The new entry lives only in m_entries at first, with -1 as its id; it reaches the store
        // when Save writes it.
        m_entries.push_back(DiaryEntry{-1, today, SymbolKey()});
        AddDayItem(static_cast<int>(m_entries.size()) - 1);
    }
    const HTREEITEM item = m_items[today];
    // Opens the day and each level above it; the parent of the root is null and ends the loop.
    for (HTREEITEM up = item; up; up = m_tree->GetParentItem(up)) m_tree->Expand(up, TVE_EXPAND);
    m_tree->EnsureVisible(item);
    m_tree->SelectItem(item);
    // The focus comes last: the editor is disabled until the selection has made an entry current,
    // and a disabled window cannot take it.
    m_editor->SetFocus();
}

// True means the caller may leave the current entry; false means it must stay, because the user
// chose Cancel or the save failed. With automatic saving no question is asked. A "No" clears the
// changed flag, so the same edit is not asked about again.
bool CDiaryDlg::SettleChanges()
{
    if (!m_textChanged || m_current < 0) return true;
    if (m_autoSave) return Save();
    switch (MessageBox(kSaveQuestion, L"保存日记", MB_YESNOCANCEL)) {
        case IDYES: return Save();
        case IDNO:
            m_textChanged = false;
            return true;
        default: return false;
    }
}

// Having nothing to save counts as success. The changed flag is cleared only after Write has taken
// the text, so after a failure the edit stays pending and SettleChanges keeps the user on it.
bool CDiaryDlg::Save()
{
    bool saved = true;
    if (m_textChanged && m_current >= 0) {
        CString text;
        m_editor->GetWindowText(text);
        DiaryEntry& entry = m_entries[static_cast<size_t>(m_current)];
        if (m_store.Write(entry, qen::text::wide_to_gbk(text.GetString()))) {
            // A failed write of the files keeps the store's error; the dialog does not report it.
            m_store.Flush();
            m_textChanged = false;
        } else {
            MessageBox(L"保存失败");
            saved = false;
        }
    }
    UpdateButtons();
    return saved;
}

void CDiaryDlg::SetEditorText(const std::wstring& text)
{
    // Setting the text raises EN_CHANGE just as typing does. The flag makes OnCommand ignore it;
    // otherwise every loaded entry would count as edited.
    m_settingText = true;
    m_editor->SetWindowText(text.c_str());
    m_settingText = false;
}

// An index outside m_entries shows an empty text. Unsaved edits are overwritten without a
// question, so callers settle them first, except Discard, which relies on this.
void CDiaryDlg::LoadEntry(int entry)
{
    std::string text;
    if (entry >= 0 && entry < static_cast<int>(m_entries.size())) m_store.ReadText(m_entries[static_cast<size_t>(entry)].id, text);
    SetEditorText(qen::text::gbk_to_wide(text));
    m_current = entry;
    m_textChanged = false;
}

void CDiaryDlg::Discard()
{
    LoadEntry(m_current);
    UpdateButtons();
}

// Runs after the selection has changed, when the old edit is already settled. A heading shows its
// path, such as "我的日记 2024年 3月 ", and sets m_current to -1, which disables the editor. A day that
// is already current is not loaded again.
void CDiaryDlg::OnSelected(HTREEITEM item)
{
    if (!item) return;
    const LPARAM data = static_cast<LPARAM>(m_tree->GetItemData(item));
    if (data == kNoEntry) {
        // Root, year or month: their texts from the root down.
        std::vector<std::wstring> path;
        for (HTREEITEM up = item; up; up = m_tree->GetParentItem(up)) path.push_back(m_tree->GetItemText(up).GetString());
        std::wstring text;
        for (auto it = path.rbegin(); it != path.rend(); ++it) text += *it + L" ";
        SetEditorText(text);
        m_current = -1;
        m_textChanged = false;
    } else if (static_cast<int>(data) != m_current) {
        LoadEntry(static_cast<int>(data));
    }
    UpdateButtons();
}

// Must follow each change of m_current or m_textChanged, since the controls do not track them by
// themselves.
void CDiaryDlg::UpdateButtons()
{
    const bool current = m_current >= 0;
    m_editor->EnableWindow(current);
    GetDlgItem(kSave)->EnableWindow(current && m_textChanged);
    GetDlgItem(kDiscard)->EnableWindow(current && m_textChanged);
}

BOOL CDiaryDlg::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result)
{
    auto* hdr = reinterpret_cast<NMHDR*>(lp);
    if (hdr && hdr->idFrom == static_cast<UINT_PTR>(kTree)) {
        auto* tv = reinterpret_cast<NMTREEVIEW*>(lp);
        if (hdr->code == TVN_SELCHANGING) {
            const LPARAM data = tv->itemNew.hItem ? static_cast<LPARAM>(m_tree->GetItemData(tv->itemNew.hItem)) : kNoEntry;
            // Selecting the entry already in the editor leaves nothing, so it raises no question;
            // a heading counts as leaving.
            const bool leaves = data == kNoEntry || static_cast<int>(data) != m_current;
            // TRUE in the result makes the tree refuse the change, so the selection stays on the
            // entry whose edit is unsettled.
            if (result) *result = leaves && !SettleChanges() ? TRUE : FALSE;
            return TRUE;
        }
        if (hdr->code == TVN_SELCHANGED) {
            OnSelected(tv->itemNew.hItem);
            return TRUE;
        }
    }
    return CDialog::OnNotify(wp, lp, result);
}

BOOL CDiaryDlg::OnCommand(WPARAM wp, LPARAM lp)
{
    const int id = LOWORD(wp);
    const int code = HIWORD(wp);
    switch (id) {
        case kWriteToday:
            if (code == BN_CLICKED) WriteToday();
            return TRUE;
        case kSave:
            if (code == BN_CLICKED) Save();
            return TRUE;
        case kDiscard:
            if (code == BN_CLICKED) Discard();
            return TRUE;
        case kAutoSave:
            if (code == BN_CLICKED) {
                m_autoSave = IsDlgButtonChecked(kAutoSave) == BST_CHECKED;
                // The choice is written to the configuration at once and does not depend on how
                // the dialog ends.
                Config().GetInterfaceConfig().DiaryAutoSave = m_autoSave ? 1 : 0;
                Config().GetInterfaceConfig().Save();
            }
            return TRUE;
        case kEditor:
            if (code == EN_CHANGE && !m_settingText) {
                m_textChanged = true;
                UpdateButtons();
            }
            return TRUE;
        default: return CDialog::OnCommand(wp, lp);
    }
}

// Both ways out, OnOK and OnCancel, lead here, so closing the window cannot bypass the question.
// It stays open while the edit is unsettled and otherwise ends with IDOK in either case.
void CDiaryDlg::Close()
{
    if (SettleChanges()) EndDialog(IDOK);
}

void CDiaryDlg::OnOK() { Close(); }

void CDiaryDlg::OnCancel() { Close(); }

void CDiaryDlg::OnDestroy()
{
    m_store.Close();
    CDialog::OnDestroy();
}
