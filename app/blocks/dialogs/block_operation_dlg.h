// "板块运算": the first watch list and the user blocks with a box each; the ticked blocks'
// members intersected or united at once, and the result stored in a chosen block.
#pragma once

#include "base/symbol_info.h"
#include "modules/block/block_info.h"
#include "platform/winui/dialog.h"

#include <vector>

class CBlockOperationDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 234;
    enum : int { kBlocks = 7004, kIntersection = 1217, kUnion = 1218, kResult = 7005, kSave = 1109, kCount = 1220 };

    // `owner_frame` gets the "Block" message after a save.
    explicit CBlockOperationDlg(CWnd* owner_frame, CWnd* parent = nullptr);

    const std::vector<symbol_info>& GetResult() const { return m_result; }

protected:
    BOOL OnInitDialog() override;
    BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;

private:
    void Recompute();
    void OnSave();

    CWnd* m_ownerFrame;
    std::vector<block_info> m_blocks;
    std::vector<symbol_info> m_result;
};
