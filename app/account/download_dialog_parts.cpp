/*
 * Does the work the data dialogs have in common: passing status texts to the parent window,
 * showing how far a pass has come, asking for symbols or a folder, and keeping the symbol range.
 * The range lives in the list control, a vector and a set that change together, so row n of the
 * control is element n of the vector. ApplyRangeRule looks at the boxes only when called, so a
 * dialog must call it again after setting them in code.
 */
#include "app/account/download_dialog_parts.h"

#include "app/account/export_pass.h"
#include "app/blocks/dialogs/select_symbol_dlg.h"
#include "app/shell/xmessage.h"
#include "base/common/text_codec.h"
#include "platform/winui/commdlg.h"
#include "platform/winui/commonctrls.h"
#include "platform/winui/listctrl.h"
#include "platform/winui/wnd.h"

#include <memory>

// Without a window or a parent the text is silently dropped.
void PostInfoText(CWnd* wnd, const std::string& text)
{
    CWnd* parent = wnd ? wnd->GetParent() : nullptr;
    if (!parent)
        return;
    auto* msg = new XMessage(15);
    msg->AddParam(std::make_shared<XMsgParamString>("Info", text));
    XMsgSender(parent).Post(msg);
    msg->Release();
}

void PostInfoText(CWnd* wnd, const std::wstring& text) { PostInfoText(wnd, qen::text::wide_to_gbk(text)); }

bool ShowPassMessage(CWnd* dialog, CDataPass& pass, const std::string& end_text)
{
    constexpr int kStatus = 28009;
    constexpr int kProgress = 28007;
    std::string message;
    // Takes one message a call and leaves the controls alone when none waits. The end text is thus
    // reported only once the texts queued before it have been shown.
    if (!pass.PopMessage(message))
        return false;
    dialog->SetDlgItemText(kStatus, qen::text::gbk_to_wide(message).c_str());
    static_cast<CProgressCtrl*>(dialog->GetDlgItem(kProgress))->SetPos(pass.GetProgress());
    PostInfoText(dialog, message);
    return message == end_text;
}

std::vector<symbol_info> PickSymbols(CWnd* owner, const std::wstring& caption)
{
    CSelectSymbolDlg picker(owner);
    picker.SetCaption(caption);
    picker.SetMultiSelect();
    std::vector<symbol_info> chosen;
    if (picker.DoModal() == IDOK)
        picker.GetSelectedSymbols(chosen);
    return chosen;
}

void ApplyRangeRule(CWnd* dialog)
{
    const BOOL list = dialog->IsDlgButtonChecked(kRangeFirstBox) != BST_CHECKED &&
                      dialog->IsDlgButtonChecked(kRangeSecondBox) != BST_CHECKED;
    for (const int id : {kRangeList, kRangeAdd, kRangeDelete, kRangeClear}) {
        // A control the dialog does not have is passed over.
        if (CWnd* item = dialog->GetDlgItem(id))
            item->EnableWindow(list);
    }
}

bool PickFolder(CWnd* owner, const wchar_t* title, std::wstring& folder)
{
    wchar_t name[MAX_PATH] = {};
    BROWSEINFO info{};
    info.hwndOwner = owner ? owner->GetSafeHwnd() : nullptr;
    info.pszDisplayName = name;
    info.lpszTitle = title;
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    LPITEMIDLIST chosen = ::SHBrowseForFolder(&info);
    if (!chosen)
        return false;
    wchar_t path[MAX_PATH] = {};
    // The item list is the caller's to free, so it goes right after its one use, ahead of both
    // returns. The folder argument is written only on success.
    const BOOL has_path = ::SHGetPathFromIDList(chosen, path);
    ::CoTaskMemFree(chosen);
    if (!has_path) {
        owner->MessageBox(L"无效的目录，请重新选择");
        return false;
    }
    folder = path;
    return true;
}

void CSymbolRows::Attach(CListCtrl* list, name_fn name)
{
    m_list = list;
    m_name = std::move(name);
}

// The set finds duplicates, the vector keeps the order. Before Attach has supplied a name function
// every symbol counts as nameless and is refused.
bool CSymbolRows::Add(const symbol_info& symbol)
{
    if (m_set.count(symbol))
        return false;
    const std::string name = m_name ? m_name(symbol) : std::string();
    if (name.empty())
        return false;
    m_set.insert(symbol);
    m_rows.push_back(symbol);
    if (m_list)
        m_list->InsertItem(m_list->GetItemCount(), qen::text::gbk_to_wide(name).c_str());
    return true;
}

void CSymbolRows::RemoveSelected()
{
    if (!m_list)
        return;
    // Goes from the bottom up because a deletion shifts the rows below it: with rows 1 and 3
    // selected, removing 3 first leaves row 1 where it was.
    for (int row = m_list->GetItemCount() - 1; row >= 0; --row) {
        if (!(m_list->GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) || row >= static_cast<int>(m_rows.size()))
            continue;
        // The set entry goes first, as its key is read from the vector element erased next.
        m_set.erase(m_rows[static_cast<std::size_t>(row)]);
        m_rows.erase(m_rows.begin() + row);
        m_list->DeleteItem(row);
    }
}

void CSymbolRows::Clear()
{
    if (m_list)
        m_list->DeleteAllItems();
    m_rows.clear();
    m_set.clear();
}

void CSymbolRows::Forget()
{
    m_rows.clear();
    m_set.clear();
}

// Adds to the rows already there. A file that breaks off still gives its symbols, but the boxes
// stay as they are and the result is false.
bool CSymbolRows::Load(const download_symbol_list_read& read, CWnd* dialog, int first_box, int second_box)
{
    if (!read.header)
        return false;
    for (const symbol_info& s : read.list.symbols)
        Add(s);  // a symbol the quote data no longer name is dropped
    if (read.complete && dialog) {
        dialog->CheckDlgButton(first_box, read.list.first_box ? BST_CHECKED : BST_UNCHECKED);
        dialog->CheckDlgButton(second_box, read.list.second_box ? BST_CHECKED : BST_UNCHECKED);
    }
    return read.complete;
}

bool CSymbolRows::Save(const std::string& folder, const std::string& stem, CWnd* dialog, int first_box,
                       int second_box) const
{
    download_symbol_list list;
    // Without a dialog both boxes are saved as unchecked.
    list.first_box = dialog && dialog->IsDlgButtonChecked(first_box) == BST_CHECKED;
    list.second_box = dialog && dialog->IsDlgButtonChecked(second_box) == BST_CHECKED;
    list.symbols = m_rows;
    return SaveSymbolList(folder, stem, list);
}
