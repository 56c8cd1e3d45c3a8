// "批量操作": the symbols of a quote list's page with a box each, kept as bits here (the list
// asks for them); the ticked ones go to a user block or the first watch list, or leave the watch
// list or user block the page shows.
#pragma once

#include "base/symbol_info.h"
#include "modules/block/block_info.h"
#include "platform/winui/dialog.h"

#include <vector>

class CBatchOperateDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 201;
    enum : int {
        kList = 1158,
        kAddSelf = 1162,
        kAddBlock = 1107,
        kDelete = 1163,
        kRemoveFromBlock = 1161,
        kTopCount = 1221,
        kTickTop = 1164,
        kTickAll = 1159,
        kTickNone = 1160,
        kInvert = 1110,
        kTickMarked = 1111,
    };
    enum : UINT { kMenuTick = 1, kMenuUntick = 2 };

    // `owner_frame` gets the "Block" messages.
    explicit CBatchOperateDlg(CWnd* owner_frame, CWnd* parent = nullptr);

    // Before the dialog shows: the page's symbols in screen order and its command id; a block
    // page (10001 to 15000) names the block "删除" acts on.
    void SetSymbols(const std::vector<symbol_info>& symbols, unsigned page);

    const std::vector<bool>& GetTicks() const { return m_ticks; }
    int GetTickCount() const { return m_tickCount; }

protected:
    BOOL OnInitDialog() override;
    BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;

private:
    void UpdateState();
    void Flip(int row);
    void SetAll(bool ticked);
    void Recount();
    void Redraw();
    bool TickedSymbols(std::vector<symbol_info>& out) const;
    void Announce(const block_info& block);

    void OnAddSelf();
    void OnAddBlock();
    void OnDelete();
    void OnRemoveFromBlock();
    void OnTickTop();
    void OnTickAll() { SetAll(true); }
    void OnTickNone() { SetAll(false); }
    void OnInvert();
    void OnTickMarked();
    void OnRowMenu(CPoint at);

    CWnd* m_ownerFrame;
    std::vector<symbol_info> m_symbols;
    block_info m_block;
    std::vector<bool> m_ticks;
    int m_tickCount = 0;
    int m_topCount = 10;
};
