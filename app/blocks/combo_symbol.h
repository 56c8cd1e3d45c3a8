// The computed K-lines of the composites, kept in memory until the process ends, and the flag
// that asks for a history download before the next computation.
#pragma once

#include "base/lock.h"
#include "base/recordset.h"
#include "base/symbol_info.h"
#include "modules/block/block_info.h"

#include <atomic>
#include <map>
#include <memory>
#include <tuple>

struct CComboSymbolData {
    symbol_info index;
    qen::rs::recordset kline;  // day bars, date as item 102
};

struct BlockKeyLess {
    bool operator()(const block_info& a, const block_info& b) const
    {
        return std::tie(a.category, a.parent, a.name) < std::tie(b.category, b.parent, b.name);
    }
};

class ComboSymbol {
public:
    // The block's K-line replaced by a copy of the bars; the entry is made when missing, and its
    // index symbol is refreshed from the block either way.
    bool SetData(const block_info& block, const qen::rs::recordset& bars);
    // A copy of the block's K-line; false when nothing was stored for it.
    bool GetData(const block_info& block, qen::rs::recordset& bars);
    // Forgets the block's K-line, so that a later composite of that name starts without one.
    void Erase(const block_info& block);

    // Set while the members' day history may be incomplete; a download is offered first.
    bool IsRefreshPending() const { return m_refreshPending; }
    void SetRefreshPending(bool pending) { m_refreshPending = pending; }

private:
    std::map<block_info, std::shared_ptr<CComboSymbolData>, BlockKeyLess> m_data;
    qen::lock::spin_lock m_lock;
    std::atomic<bool> m_refreshPending{true};
};

ComboSymbol& TheComboSymbols();
