// The investment diary ("投资日记"): entries in a tree by year, month and day, the selected entry's text in an
// editor; today's entry, save, discard, and a question before edits are lost unless automatic saving is on.
// Opened for a symbol it lists the general entries and that symbol's.
#pragma once

#include "app/account/diary_store.h"
#include "base/symbol_info.h"
#include "platform/winui/dialog.h"
#include "platform/winui/imagelist.h"

#include <map>
#include <memory>
#include <vector>

class CRichEditCtrl;
class CTabCtrl;
class CTreeCtrl;

class CDiaryDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 211;

    explicit CDiaryDlg(CWnd* parent = nullptr);
    ~CDiaryDlg() override;

    void SetSymbol(const symbol_info& symbol) { m_symbol = symbol; }

    // What the window holds, for the tests.
    DiaryStore& GetStore() { return m_store; }
    CTreeCtrl& GetTree() const { return *m_tree; }
    CRichEditCtrl& GetEditor() const { return *m_editor; }
    const std::vector<DiaryEntry>& GetEntries() const { return m_entries; }
    int GetCurrentEntry() const { return m_current; }
    bool IsTextChanged() const { return m_textChanged; }

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wp, LPARAM lp) override;
    BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;
    void OnOK() override;
    void OnCancel() override;
    void OnDestroy() override;

private:
    std::string SymbolKey() const;
    void FillEntries();
    void BuildTree();
    HTREEITEM AddDayItem(int entry);
    HTREEITEM ItemFor(uint32_t key, const std::wstring& text, int image, int selected, HTREEITEM parent);
    void WriteToday();
    // Before edits would be lost: saves, drops or stops (false) as the user or the automatic saving decides.
    bool SettleChanges();
    bool Save();
    void Discard();
    void LoadEntry(int entry);
    void SetEditorText(const std::wstring& text);
    void OnSelected(HTREEITEM item);
    void Close();
    void UpdateButtons();

    DiaryStore m_store;
    bool m_textChanged = false;
    bool m_settingText = false;
    BOOL m_autoSave = FALSE;
    CImageList m_images;
    std::unique_ptr<CTabCtrl> m_tabs;
    std::unique_ptr<CTreeCtrl> m_tree;
    std::unique_ptr<CRichEditCtrl> m_editor;
    std::map<uint32_t, HTREEITEM> m_items;
    std::vector<DiaryEntry> m_entries;
    int m_current = -1;
    symbol_info m_symbol;
};
