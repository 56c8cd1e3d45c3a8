// Builders of the analysis and cloud-value requests.
#include <cstddef>
#include <cstring>

#include "dmc/dmc_QM.h"
#include "dmc/dmc_levels.h"
#include "dmc/dmc_net.h"
#include "dmc/dmc_net_build.h"
#include "platform/codec/pkt/packets.h"
#include "quote/series/q_tamemory.h"

using dmc_build::goes_out;
using dmc_build::history_request;
using dmc_build::send_per_level;
using dmc_build::send_prepared;

namespace {

dmc_QM& qm()
{
    return dmc_QM::get_mutable_instance();
}

// The conditions as the 12-byte records of their layout, padding zeroed.
qen::binbuffer condition_bytes(const std::vector<taselect_t>& conditions)
{
    // The size follows from the count: three conditions give 3 * 12 = 36 bytes, and an empty list
    // gives an empty buffer, which request_ta_select rules out beforehand.
    qen::binbuffer bytes(static_cast<uint32_t>(conditions.size() * sizeof(taselect_t)));
    for (std::size_t i = 0; i < conditions.size(); ++i) {
        // Record i starts at i * 12, so the third condition begins at byte 24.
        uint8_t* record = bytes.data() + i * sizeof(taselect_t);
        const taselect_t& c = conditions[i];
        // Copying field by field leaves the padding as the buffer was created; copying the whole
        // struct could carry stray bytes of memory into the packet. The values keep the byte order
        // of the machine. A field added to taselect_t needs its own line here, or it will not be
        // sent.
        std::memcpy(record + offsetof(taselect_t, item), &c.item, sizeof c.item);
        std::memcpy(record + offsetof(taselect_t, type), &c.type, sizeof c.type);
        std::memcpy(record + offsetof(taselect_t, code), &c.code, sizeof c.code);
        std::memcpy(record + offsetof(taselect_t, value), &c.value, sizeof c.value);
    }
    return bytes;
}

template <class Pkt>
bool request_latest(dmc_net& net, const std::vector<symbol_info>& symbols, const std::vector<std::string>& names,
                    const std::vector<uint16_t>& types)
{
    // Without names there is nothing to ask for and the result is false. An empty list of types is
    // not checked here and goes into the packet as it is.
    if (names.empty())
        return false;
    // Each packet gets the complete lists of names and types; only the symbols are spread over the
    // packets.
    return send_per_level<Pkt>(net, symbols, dmc_conn_kind::cloud, [&](auto& pkt) {
        pkt.names = names;
        pkt.types = types;
    });
}

// Sets the three fields that the minute-base and history requests of the cloud have in common. It
// is a template so that it fits each of those packet classes; the count or start date is left to
// the caller.
template <class Pkt>
void fill_cloud_item(Pkt& pkt, const symbol_info& symbol, const std::string& name, uint16_t type)
{
    pkt.sym = symbol;
    pkt.name = name;
    pkt.type = type;
}

}  // namespace

bool dmc_net::request_ta_memory(const symbol_info& symbol)
{
    ta_memory_request_pkt2 pkt;
    pkt.sym = symbol;
    // Sent without consulting the quote module, so a repeated call asks the server again.
    return send_built(pkt, dmc_conn_kind::quote, server_level_of_market(symbol.market));
}

bool dmc_net::request_ta_item_memory(const std::vector<symbol_info>& symbols, uint16_t first, uint16_t second)
{
    return send_per_level<ta_item_memory_request_pkt2>(*this, symbols, dmc_conn_kind::quote, [&](auto& pkt) {
        // The neutral parameter names hide the order: first becomes the type of the packet and
        // second its item. Both are uint16_t, so the compiler will not notice a swap.
        pkt.type = first;
        pkt.item = second;
    });
}

// The type is set by hand beside symbol and date, which is what sets this request apart from the
// plain tmk request. option goes to the quote module only and is not part of the packet.
bool dmc_net::request_ta_tmk(const symbol_info& symbol, uint16_t type, const qen::xdate& date, bool option)
{
    ta_tmk_request_pkt2 pkt;
    pkt.sym = symbol;
    pkt.type = type;
    pkt.date = date;
    return send_prepared(*this, pkt, qm().request_ta_tmk(pkt, option), dmc_conn_kind::quote);
}

bool dmc_net::request_ta_history(const symbol_info& symbol, uint16_t type, int32_t count, bool first, bool reset)
{
    // Uses the same modes as the plain history: 1 for the first request, 0 for the following ones,
    // and 2 in the variant by date below.
    auto pkt = history_request<ta_history_request_pkt2>(symbol, type, first ? 1 : 0, count);
    return send_prepared(*this, pkt, qm().request_ta_hisotry(pkt, reset), dmc_conn_kind::quote);
}

bool dmc_net::request_ta_history_by_date(const symbol_info& symbol, uint16_t type, const qen::xdate& end,
                                         int32_t count, bool reset)
{
    // Mode 2 and the end date belong together, as in request_history_by_date.
    auto pkt = history_request<ta_history_request_pkt2>(symbol, type, 2, count, end);
    return send_prepared(*this, pkt, qm().request_ta_hisotry(pkt, reset), dmc_conn_kind::quote);
}

bool dmc_net::request_ta_signal(uint8_t group, int32_t value)
{
    ta_signal_request_pkt2 pkt;
    pkt.group = group;
    // The position is set to -1 and value goes out as the count, both before the quote module is
    // asked, so it can still work on them.
    pkt.pos = -1;
    pkt.count = value;
    // A signal request names no symbol, so the server level is derived from the group instead of a
    // market.
    return goes_out(qm().request_ta_signal(pkt)) &&
           send_built(pkt, dmc_conn_kind::quote, server_level_of_ta_group(group));
}

bool dmc_net::request_ta_select(uint8_t group, const std::vector<taselect_t>& conditions, uint8_t option)
{
    // An empty condition list is refused before a packet is built. The answer raises an event
    // without the group, so the caller has to keep track of which selection it belongs to.
    if (conditions.empty())
        return false;
    ta_select_request_pkt2 pkt;
    pkt.group = group;
    pkt.conditions = condition_bytes(conditions);
    pkt.option = option;
    return send_built(pkt, dmc_conn_kind::quote, server_level_of_ta_group(group));
}

bool dmc_net::request_ta_plan_select(uint8_t group, const std::string& plan, uint16_t option)
{
    // An empty plan and option 0 are exactly what the event of a plain selection carries. Refusing
    // them here keeps the requests of the two kinds distinct.
    if (plan.empty() || option == 0)
        return false;
    ta_plan_select_request_pkt2 pkt;
    pkt.group = group;
    pkt.plan = plan;
    pkt.option = option;
    return send_built(pkt, dmc_conn_kind::quote, server_level_of_ta_group(group));
}

// Called by clients and also by refresh_cloud_values in each heartbeat pass, so it has to cope
// with being repeated for the same lists.
bool dmc_net::request_new_cvalues(const std::vector<symbol_info>& symbols, const std::vector<std::string>& names,
                                  const std::vector<uint16_t>& types)
{
    return request_latest<get_new_cvalue_request_pkt3>(*this, symbols, names, types);
}

bool dmc_net::request_new_cindexcounts(const std::vector<symbol_info>& symbols,
                                       const std::vector<std::string>& names, const std::vector<uint16_t>& types)
{
    // Differs from the newest values in the packet class alone; the check for names and the
    // spreading by level are shared.
    return request_latest<get_new_cindexcount_request_pkt3>(*this, symbols, names, types);
}

bool dmc_net::request_new_cvalue_minbase(const symbol_info& symbol, const std::string& name, uint16_t type)
{
    get_new_cvalue_minbase_request_pkt3 pkt;
    fill_cloud_item(pkt, symbol, name, type);
    // Unlike the newest values, this asks for one symbol and one name at a time, and the quote
    // module is consulted before anything is sent.
    return send_prepared(*this, pkt, qm().request_new_value_minbase(pkt), dmc_conn_kind::cloud);
}

bool dmc_net::request_new_cindexcount_minbase(const symbol_info& symbol, const std::string& name, uint16_t type)
{
    get_new_cindexcount_minbase_request_pkt3 pkt;
    fill_cloud_item(pkt, symbol, name, type);
    return send_prepared(*this, pkt, qm().request_new_indexcount_minbase(pkt), dmc_conn_kind::cloud);
}

bool dmc_net::request_cvalue_history(const symbol_info& symbol, const std::string& name, uint16_t type,
                                     uint32_t count, bool option)
{
    get_cvalue_history_request_pkt3 pkt;
    fill_cloud_item(pkt, symbol, name, type);
    // Only the count is set and the date stays as constructed. The variant by date does the
    // reverse, which is all that tells the two apart in the shared packet class.
    pkt.count = count;
    return send_prepared(*this, pkt, qm().request_value_history(pkt, option), dmc_conn_kind::cloud);
}

bool dmc_net::request_cvalue_history_by_date(const symbol_info& symbol, const std::string& name, uint16_t type,
                                             const qen::xdate& start, bool option)
{
    get_cvalue_history_request_pkt3 pkt;
    fill_cloud_item(pkt, symbol, name, type);
    pkt.date = start;
    // Goes through the same step of the quote module as the request by count, so option has the
    // same effect in both.
    return send_prepared(*this, pkt, qm().request_value_history(pkt, option), dmc_conn_kind::cloud);
}

// The quote module's index-count history step has no option: what it holds is always extended.
bool dmc_net::request_cindexcount_history(const symbol_info& symbol, const std::string& name, uint16_t type,
                                          uint32_t count, bool)
{
    get_cindexcount_history_request_pkt3 pkt;
    fill_cloud_item(pkt, symbol, name, type);
    pkt.count = count;
    return send_prepared(*this, pkt, qm().request_indexcount_history(pkt), dmc_conn_kind::cloud);
}

// The unnamed last parameter keeps the signature in line with request_cvalue_history_by_date;
// passing true or false produces the same request.
bool dmc_net::request_cindexcount_history_by_date(const symbol_info& symbol, const std::string& name,
                                                  uint16_t type, const qen::xdate& start, bool)
{
    get_cindexcount_history_request_pkt3 pkt;
    fill_cloud_item(pkt, symbol, name, type);
    pkt.date = start;
    return send_prepared(*this, pkt, qm().request_indexcount_history(pkt), dmc_conn_kind::cloud);
}
