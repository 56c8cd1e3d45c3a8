// "添加到自定义板块": choose a watch list or a user block, with new, delete and rename of user
// blocks on the spot. Every change goes to the store at once and posts the "Block" message.
#pragma once

#include "modules/block/block_info.h"
#include "platform/winui/dialog.h"

#include <vector>

class CSelfBlockManagerDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 157;
    enum : int { kTabs = 1119, kList = 1058, kNew = 1024, kDelete = 1026, kRename = 1027 };

    explicit CSelfBlockManagerDlg(CWnd* parent = nullptr);

    // Before DoModal: open on the watch lists rather than on the user blocks.
    bool m_bSelfSymbolTab = false;

    // After IDOK: the chosen block; empty when no row was selected.
    const block_info& GetSelectedBlock() const { return m_chosen; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;

private:
    void FillBlockList();
    void ApplyTab();
    int SelectedRow() const;
    void AppendRow(const block_info& block);
    void OnNewBlock();
    void OnDeleteBlock();
    void OnRename();

    int m_tab = -1;
    std::vector<block_info> m_blocks;
    block_info m_chosen;
};

// Asks for a watch list or user block in the dialog above; true with the chosen block (empty when
// the user confirmed without a row), false when cancelled. `watchListsFirst` opens it on the
// watch lists (the quote list's "添加自选股").
bool ChooseSelfBlock(CWnd* parent, block_info& chosen, bool watchListsFirst = false);
