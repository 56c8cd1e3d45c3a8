/*
 * Records which registrant holds which symbols and cloud items, and turns changes in those records
 * into network requests. The plain register and unregister calls change the tables kept by the
 * quote module first, and the network part follows from the entries those tables return. The
 * overloads that take a previous list work out the difference and pass its two halves to the plain
 * calls, additions first. The tables are shared by all handles, so the static readers see the
 * registrations of every registrant.
 */
#include "dmc/SymbolRegister.h"

#include <algorithm>
#include <atomic>

#include "dmc/dmc_QM.h"
#include "dmc/dmc_net.h"

namespace {

// Atomic, so handles constructed at the same time on different threads still draw different ids.
std::atomic<uint32_t> next_registrant{1};

dmc_QM& qm()
{
    return dmc_QM::get_mutable_instance();
}

dmc_net& net()
{
    return dmc_net::get_mutable_instance();
}

template <class T, class Same>
bool contains(const std::vector<T>& list, const T& value, Same same)
{
    return std::any_of(list.begin(), list.end(), [&](const T& v) { return same(v, value); });
}

// What a list replacing another adds and removes, among the entries that count.
template <class T, class Counts, class Same>
void list_change(const std::vector<T>& next, const std::vector<T>& previous, Counts counts, Same same,
                 std::vector<T>& added, std::vector<T>& removed)
{
    // With previous {A, B} and next {B, C}, all counting, kept is {B}, added {C} and removed {A}.
    // An entry new in next that appears there twice is added twice.
    std::vector<T> kept;
    for (const T& v : next) {
        if (contains(previous, v, same))
            kept.push_back(v);
        else if (counts(v))
            added.push_back(v);
    }
    for (const T& v : previous) {
        if (counts(v) && !contains(kept, v, same))
            removed.push_back(v);
    }
}

}  // namespace

SymbolRegister::SymbolRegister() : m_id(next_registrant.fetch_add(1)) {}

bool SymbolRegister::RequestRegisterSymbol(const std::vector<symbol_info>& symbols)
{
    const std::vector<symbol_info> added = qm().symbol_registrations().add(m_id, symbols);
    // Without a running client the registration waits for the one that follows the next login.
    if (added.empty() || !net().is_started())
        return true;
    if (!net().register_symbols(added))
        return false;
    // Snapshots are requested only once the register call has succeeded, and only for the symbols
    // that the table returned.
    net().request_snapshots(added);
    return true;
}

bool SymbolRegister::RequestUnregisterSymbol(const std::vector<symbol_info>& symbols)
{
    const std::vector<symbol_info> dropped = qm().symbol_registrations().remove(m_id, symbols);
    if (dropped.empty())
        return true;
    // The memory state is reset whether or not the client is running; only the message to the
    // server depends on that.
    for (const symbol_info& symbol : dropped)
        qm().set_memory_state(symbol, 0);
    // A server forgets a connection's registrations with the connection.
    return !net().is_started() || net().unregister_symbols(dropped);
}

bool SymbolRegister::RequestRegisterSymbol(const std::vector<symbol_info>& symbols,
                                           const std::vector<symbol_info>& previous)
{
    std::vector<symbol_info> added, removed;
    list_change(
        symbols, previous, [](const symbol_info& s) { return !s.code.empty(); },
        [](const symbol_info& a, const symbol_info& b) { return a == b; }, added, removed);
    if (!added.empty())
        RequestRegisterSymbol(added);
    if (!removed.empty())
        RequestUnregisterSymbol(removed);
    return true;
}

bool SymbolRegister::RequestRegisterCloudItem(const std::vector<clouditem_info>& items)
{
    const std::vector<clouditem_info> added = qm().cloud_registrations().add(m_id, items);
    if (added.empty() || !net().is_started())
        return true;
    const cloud_request_lists lists = cloud_value_lists(added);
    // With incomplete lists nothing is requested now, yet the items stay registered and the call
    // still returns true.
    if (lists.complete()) {
        net().request_new_cvalues(lists.symbols, lists.names, lists.types);
        net().request_new_cindexcounts(lists.symbols, lists.names, lists.types);
    }
    return true;
}

bool SymbolRegister::RequestUnregisterCloudItem(const std::vector<clouditem_info>& items)
{
    // The servers are not told: the cloud refresh simply stops asking for the items.
    qm().cloud_registrations().remove(m_id, items);
    return true;
}

bool SymbolRegister::RequestRegisterCloudItem(const std::vector<clouditem_info>& items,
                                              const std::vector<clouditem_info>& previous)
{
    std::vector<clouditem_info> added, removed;
    list_change(items, previous, clouditem_valid, same_clouditem, added, removed);
    if (!added.empty())
        RequestRegisterCloudItem(added);
    if (!removed.empty())
        RequestUnregisterCloudItem(removed);
    return true;
}

// Appends to the caller's vector without clearing it, so a reused vector keeps its old entries in
// front.
void SymbolRegister::GetRegisterSymbolVector(std::vector<symbol_info>& symbols)
{
    const std::vector<symbol_info> registered = qm().symbol_registrations().keys();
    symbols.insert(symbols.end(), registered.begin(), registered.end());
}

// Also appends; the market filter is applied here, over the full key list.
void SymbolRegister::GetRegisterSymbolVector(uint8_t market, std::vector<symbol_info>& symbols)
{
    for (const symbol_info& symbol : qm().symbol_registrations().keys()) {
        if (symbol.market == market)
            symbols.push_back(symbol);
    }
}

void SymbolRegister::ReregisterAll()
{
    net().request_snapshots(qm().symbol_registrations().keys());
}
