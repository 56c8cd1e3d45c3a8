#include "app/blocks/combo_symbol.h"

#include "app/blocks/combo_blocks.h"
#include "app/blocks/combo_records.h"

#include <boost/serialization/singleton.hpp>

ComboSymbol& TheComboSymbols() { return boost::serialization::singleton<ComboSymbol>::get_mutable_instance(); }

bool ComboSymbol::SetData(const block_info& block, const qen::rs::recordset& bars)
{
    // Copied outside the lock: the UI thread's reads wait only for the swap.
    auto entry = std::make_shared<CComboSymbolData>();
    entry->index = GetComboIndexSymbol(block.name);
    if (!CopyRecordRange(bars, 0, bars.get_reccount(), entry->kline)) return false;
    qen::lock::scoped_lock hold(m_lock);
    m_data[block] = std::move(entry);
    return true;
}

bool ComboSymbol::GetData(const block_info& block, qen::rs::recordset& bars)
{
    std::shared_ptr<CComboSymbolData> entry;
    {
        qen::lock::scoped_lock hold(m_lock);
        const auto found = m_data.find(block);
        if (found == m_data.end()) return false;
        entry = found->second;
    }
    // Entries are replaced whole, never changed, so the copy needs no lock.
    return CopyRecordRange(entry->kline, 0, entry->kline.get_reccount(), bars);
}

void ComboSymbol::Erase(const block_info& block)
{
    qen::lock::scoped_lock hold(m_lock);
    m_data.erase(block);
}
