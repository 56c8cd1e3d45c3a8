// "所属板块": every block that holds a symbol, with its category, member count and the live
// change of its index. A double-click opens the block's list, or shows its index, in the target
// frame.
#pragma once

#include "app/shell/event_man.h"
#include "base/evtbase.h"
#include "base/recordset.h"
#include "base/symbol_info.h"
#include "modules/block/block_info.h"
#include "platform/winui/dialog.h"

#include <functional>
#include <memory>
#include <vector>


class CUnderBlockDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 184;
    enum : int { kList = 1097 };
    enum : int { kNameColumn = 0, kCategoryColumn = 1, kCountColumn = 2, kIndexColumn = 3 };
    // The snapshot item of an index's change, in percent.
    static constexpr uint16_t kChangeItem = 202;

    CUnderBlockDlg(CWnd* target, const symbol_info& symbol, CWnd* parent = nullptr);

    // With "MMSymbolSync" a shown index also goes to the other frames: the opener, which knows
    // them, sets this (the symbol with its flag, then Force 0).
    using SymbolBroadcast = std::function<void(const symbol_info& symbol, unsigned char flag)>;
    void SetSymbolBroadcast(SymbolBroadcast broadcast) { m_broadcast = std::move(broadcast); }

    // Applies one snapshot event: every row whose index it names gets the change.
    void ApplyIndexChange(const std::shared_ptr<qen::evt::evtbase>& evt);
    // Acts as a double-click on the row and column.
    void OpenRow(int row, int column);

protected:
    BOOL OnInitDialog() override;
    BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override;
    void OnDestroy() override;

private:
    void UpdateIndexChange();
    void ShowChange(const symbol_info& index, const qen::rs::recordset& records, int record);

    CWnd* m_target;
    symbol_info m_symbol;
    std::vector<block_info> m_blocks;
    std::vector<symbol_info> m_indices;
    CEventReceiver m_receiver;
    SymbolBroadcast m_broadcast;
};
