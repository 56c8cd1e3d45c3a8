/*
 * Compares and checks cloud items and gathers the cloud-value ones into the lists of one request.
 */
#include "dmc/dmc_registrations.h"

#include <algorithm>

namespace {

template <class T>
void append_once(std::vector<T>& list, const T& value)
{
    if (std::find(list.begin(), list.end(), value) == list.end())
        list.push_back(value);
}

}  // namespace

bool same_clouditem(const clouditem_info& a, const clouditem_info& b)
{
    return a.kind == b.kind && a.market == b.market && a.code == b.code && a.item == b.item && a.type == b.type;
}

bool clouditem_valid(const clouditem_info& item)
{
    // Either a market or a code is enough to count as a symbol.
    return item.kind != 0 && (item.market != 0 || !item.code.empty()) && !item.item.empty() && item.type != 0;
}

cloud_request_lists cloud_value_lists(const std::vector<clouditem_info>& items)
{
    cloud_request_lists lists;
    for (const auto& item : items) {
        if (item.kind != 1)
            continue;
        // The lists do not keep the pairing: items A/x and B/y give symbols A, B and names x, y.
        append_once(lists.symbols, symbol_info{item.market, item.code});
        append_once(lists.names, item.item);
        append_once(lists.types, item.type);
    }
    return lists;
}
