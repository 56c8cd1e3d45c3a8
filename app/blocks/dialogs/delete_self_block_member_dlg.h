// "从自定义板块中删除": the user blocks that hold a symbol, with a box each; "删除" takes the symbol
// out of the ticked ones.
#pragma once

#include "base/symbol_info.h"
#include "modules/block/block_info.h"
#include "platform/winui/dialog.h"

#include <vector>

class CDeleteSelfBlockMemberDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 158;
    enum : int { kList = 1058, kDelete = 1026 };

    CDeleteSelfBlockMemberDlg(const symbol_info& symbol, CWnd* parent = nullptr);

    // After IDOK: the blocks the symbol was removed from (the removal is done).
    const std::vector<block_info>& GetSelectedBlocks() const { return m_removed; }

protected:
    BOOL OnInitDialog() override;

private:
    void OnDelete();

    symbol_info m_symbol;
    std::vector<block_info> m_removed;
};
