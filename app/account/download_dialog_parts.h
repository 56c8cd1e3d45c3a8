// Pieces the data dialogs (after-hours download, export, import) share: status texts for the
// frame's information bar, and the symbol range list with its two "all" boxes.
#pragma once

#include "app/account/download_info_symbols.h"
#include "base/symbol_info.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

class CWnd;
class CListCtrl;

// Posts the text (code page 936) as in-process message 15 ("Info") to the window's parent.
void PostInfoText(CWnd* wnd, const std::string& text);
void PostInfoText(CWnd* wnd, const std::wstring& text);

class CDataPass;

// One look at a pass's messages (the export and import windows' timer): the oldest text goes
// to the status line (28009) and the information bar, the progress bar (28007) to the pass's
// count. True when that text was the pass's end text (code page 936).
bool ShowPassMessage(CWnd* dialog, CDataPass& pass, const std::string& end_text);

// The symbol range of the data dialogs: list 25022 with buttons 27003 "添加", 1026 "删除" and
// 28010 "清空", usable exactly when neither "all" box (28005, 28006) is checked.
enum : int {
    kRangeList = 25022,
    kRangeFirstBox = 28005,
    kRangeSecondBox = 28006,
    kRangeAdd = 27003,
    kRangeDelete = 1026,
    kRangeClear = 28010,
};
void ApplyRangeRule(CWnd* dialog);

// The symbol picker (several symbols, the caption given) behind the lists' "添加": the chosen
// symbols, nothing when cancelled.
std::vector<symbol_info> PickSymbols(CWnd* owner, const std::wstring& caption);

// The shell's folder picker; false when cancelled. A choice without a file-system path is
// refused with a message box.
bool PickFolder(CWnd* owner, const wchar_t* title, std::wstring& folder);

// The rows of a dialog's symbol list: one row per symbol, shown by name, no symbol twice.
class CSymbolRows {
public:
    using name_fn = std::function<std::string(const symbol_info&)>;

    void Attach(CListCtrl* list, name_fn name);
    // False for a symbol already listed or one without a name.
    bool Add(const symbol_info& symbol);
    void RemoveSelected();
    void Clear();
    // The rows' symbols only: for a window being destroyed, whose list goes with it (a change
    // to the list now would make it lay out rows after its state is gone).
    void Forget();
    const std::vector<symbol_info>& Symbols() const { return m_rows; }

    // The list file's symbols go in (those the quote data still name); the boxes are set only
    // when the file was read to its end. False when there was nothing to read.
    bool Load(const download_symbol_list_read& read, CWnd* dialog, int first_box, int second_box);
    bool Save(const std::string& folder, const std::string& stem, CWnd* dialog, int first_box, int second_box) const;

private:
    CListCtrl* m_list = nullptr;
    name_fn m_name;
    std::vector<symbol_info> m_rows;
    std::set<symbol_info> m_set;
};
