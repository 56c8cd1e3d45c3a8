// Cloud values and index counts: latest values of many symbols at once, and per symbol the
// minute-base and history exchanges. The module raises 3201 to 3203 from what the stores took.
#include <cstring>

#include "platform/codec/pkt/packets.h"
#include "quote/module/q_events.h"
#include "quote/module/q_module.h"
#include "quote/module/q_module_forward.h"
#include "quote/module/q_symbol.h"
#include "quote/series/c_cloud.h"

namespace {

// The history and minute-base events use the same classes for values and index counts, so the kind
// stored in the item is what tells a listener which of the two changed.
constexpr uint8_t kind_value = 1;
constexpr uint8_t kind_indexcount = 2;
constexpr dmresult_t values_do_not_match = 118;
// The comparison is strict: a record dated 19000101 exactly, or with a zero date, counts as an
// empty slot and never reaches a store.
constexpr uint32_t min_stored_date = 19000101;

clouditem_info item_of(uint8_t kind, const symbol_info& symbol, const std::string& name, uint16_t type)
{
    return clouditem_info{kind, symbol.market, symbol.code, name, type};
}

// Takes a store's answer and raises its event on success; 100 when the store refused.
template <class Event, class Response, class F>
dmresult_t take_response(q_module& module, const Response& resp, uint8_t kind, F store)
{
    // The store runs before the event is built, so a refused response raises nothing and a
    // listener that gets the event finds the data already applied.
    if (!store())
        return q_result::failed;
    auto event = std::make_shared<Event>();
    event->item = item_of(kind, resp.sym, resp.name, resp.type);
    module.push_event(event);
    return q_result::done;
}

// Latest records of many symbols: one 12-byte record per (symbol, name, type) in that
// nesting; one event lists every symbol, unknown ones with an empty name and type 0.
template <class Record, class Response, class Put>
dmresult_t take_latest(q_module& module, const Response& resp, uint8_t kind, Put put)
{
    // The first factor is widened so the product is computed in 64 bits. With 2 symbols, 2 names
    // and 3 types there are 12 slots, so values must hold 144 bytes. If any list is empty, only an
    // empty buffer passes.
    const uint64_t slots = uint64_t{resp.syms.size()} * resp.names.size() * resp.types.size();
    // This check comes before the first put, so a mismatched response changes no store and raises
    // no event. It is also what keeps the unchecked reads in the loop inside the buffer.
    if (resp.values.size() % sizeof(Record) != 0 || resp.values.size() != slots * sizeof(Record))
        return values_do_not_match;
    auto event = std::make_shared<dm_evt_new_clouditem>();
    const unsigned char* next = resp.values.data();
    for (const symbol_info& symbol : resp.syms) {
        // One entry serves all records of a symbol. It keeps the empty name and type 0 when none
        // of them is accepted, also for a known symbol whose slots are all empty.
        clouditem_info entry = item_of(kind, symbol, std::string(), 0);
        for (const std::string& name : resp.names)
            for (uint16_t type : resp.types) {
                Record record;
                // The byte buffer promises no alignment for Record, so the bytes are copied out
                // instead of being read through a cast pointer.
                std::memcpy(&record, next, sizeof record);
                // The cursor moves before the record is judged; otherwise a skipped record would
                // shift all later ones onto the wrong symbol, name or type.
                next += sizeof record;
                // The date is tested first, so put sees only filled slots. Each accepted record
                // overwrites the entry: if names A and B with types 1 and 2 are all accepted, the
                // event shows B with type 2, though all four were stored.
                if (record.date > min_stored_date && put(symbol, name, type, record)) {
                    entry.item = name;
                    entry.type = type;
                }
            }
        event->items.push_back(entry);
    }
    // The event goes out even when no record was accepted, and the result is still done.
    module.push_event(event);
    return q_result::done;
}

}  // namespace

dmresult_t q_module::recv_new_value_recovery(const get_new_cvalue_response_pkt3& resp)
{
    return take_latest<dmvalue_t>(*this, resp, kind_value,
                                  [&](const symbol_info& symbol, const std::string& name, uint16_t type,
                                      const dmvalue_t& record) {
                                      std::shared_ptr<q_symbol> found;
                                      // The lookup runs once per filled record, and the && keeps
                                      // found from being used when the symbol is not known. A
                                      // false result only skips that record; the loop goes on with
                                      // the next.
                                      return get_symbol(symbol, found) &&
                                             found->get_cloud()->put_latest_value(name, type, record);
                                  });
}

dmresult_t q_module::recv_new_indexcount_recovery(const get_new_cindexcount_response_pkt3& resp)
{
    return take_latest<dmindexcount_t>(*this, resp, kind_indexcount,
                                       [&](const symbol_info& symbol, const std::string& name, uint16_t type,
                                           const dmindexcount_t& record) {
                                           std::shared_ptr<q_symbol> found;
                                           return get_symbol(symbol, found) &&
                                                  found->get_cloud()->put_latest_indexcount(name, type, record);
                                       });
}

dmresult_t q_module::request_value_history(get_cvalue_history_request_pkt3& req, bool refresh)
{
    return forward_to_symbol(req.sym, [&](q_symbol& s) {
        const auto cloud = s.get_cloud();
        // The clear must precede the fill, so that the request is filled from the store's state
        // after the old history is dropped. It is not undone if the fill then fails.
        if (refresh)
            cloud->clear_value_history(req.name, req.type);
        return cloud->fill_value_history_request(req) ? q_result::done : q_result::failed;
    });
}

dmresult_t q_module::request_new_value_minbase(get_new_cvalue_minbase_request_pkt3& req)
{
    // The store completes req in place, which is why it is taken by non-const reference; a false
    // return becomes failed.
    return forward_to_symbol(req.sym, [&](q_symbol& s) {
        return s.get_cloud()->fill_value_minbase_request(req) ? q_result::done : q_result::failed;
    });
}

dmresult_t q_module::request_indexcount_history(get_cindexcount_history_request_pkt3& req)
{
    return forward_to_symbol(req.sym, [&](q_symbol& s) {
        return s.get_cloud()->fill_indexcount_history_request(req) ? q_result::done : q_result::failed;
    });
}

dmresult_t q_module::request_new_indexcount_minbase(get_new_cindexcount_minbase_request_pkt3& req)
{
    return forward_to_symbol(req.sym, [&](q_symbol& s) {
        return s.get_cloud()->fill_indexcount_minbase_request(req) ? q_result::done : q_result::failed;
    });
}

dmresult_t q_module::recv_value_history_recovery(const get_cvalue_history_response_pkt3& resp)
{
    return forward_to_symbol(resp.sym, [&](q_symbol& s) {
        // Only the event class is named here; the response and callable types are deduced. The
        // inner lambda captures by reference, which holds because take_response calls it before
        // returning.
        return take_response<dm_evt_clouditem_history_recovery>(
            *this, resp, kind_value, [&] { return s.get_cloud()->apply_value_history(resp); });
    });
}

dmresult_t q_module::recv_new_value_minbase_recovery(const get_new_cvalue_minbase_response_pkt3& resp)
{
    return forward_to_symbol(resp.sym, [&](q_symbol& s) {
        return take_response<dm_evt_new_clouditem_minbase>(
            *this, resp, kind_value, [&] { return s.get_cloud()->apply_value_minbase(resp); });
    });
}

dmresult_t q_module::recv_indexcount_history_recovery(const get_cindexcount_history_response_pkt3& resp)
{
    return forward_to_symbol(resp.sym, [&](q_symbol& s) {
        // This is the same event class as for value history, so passing kind_indexcount is
        // essential here.
        return take_response<dm_evt_clouditem_history_recovery>(
            *this, resp, kind_indexcount, [&] { return s.get_cloud()->apply_indexcount_history(resp); });
    });
}

dmresult_t q_module::recv_new_indexcount_minbase_recovery(const get_new_cindexcount_minbase_response_pkt3& resp)
{
    return forward_to_symbol(resp.sym, [&](q_symbol& s) {
        return take_response<dm_evt_new_clouditem_minbase>(
            *this, resp, kind_indexcount, [&] { return s.get_cloud()->apply_indexcount_minbase(resp); });
    });
}
