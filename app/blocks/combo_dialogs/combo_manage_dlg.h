// The composite list "自定义组合商品": add, modify and delete composites through the set-up
// dialog, and recompute them. The definitions are saved when the dialog closes after a change,
// and the composites are then recomputed.
#pragma once

#include "modules/block/block_info.h"
#include "platform/winui/dialog.h"

#include <vector>

class CComboSymbolManageDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 228;
    enum : int { kList = 1005, kAdd = 1089, kModify = 1179, kDelete = 1090, kRefreshAll = 1107 };

    explicit CComboSymbolManageDlg(CWnd* parent = nullptr);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;

private:
    void OnAdd();
    void OnModify();
    void OnDelete();
    void OnRefreshAll();
    void Close();
    // The four actions after a successful change.
    void Changed();
    void ReadList();
    void UpdateButtons();
    int SelectedRow() const;
    void GetRowText(NMHDR* hdr) const;

    bool m_changed = false;
    bool m_recompute = false;
    std::vector<block_info> m_blocks;
};
