// CBlockMemberListView (view type 24): a quote list of the members of one block. Inside a block
// or composite list its container tells it the block's page; alone on a page it follows the block
// index that its group selects and ignores every other symbol.
#pragma once

#include "app/lists/quote/nquote_list_view.h"

class CBlockMemberListView : public CNQuoteListView {
    DECLARE_DYNCREATE(CBlockMemberListView)

public:
    // The market section of the block index symbols.
    static constexpr uint16_t kBlockIndexSection = 523;

    uint16_t GetViewType() override { return 24; }
    // Messages of every group reach it.
    bool AcceptsGroup(const XMessage*) override { return true; }
    void ChangeSymbol(const symbol_info& symbol) override;
};
