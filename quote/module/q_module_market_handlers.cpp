// Table, status and action packets: the module finds the market by the packet's market id
// (a section's market by the high byte of its id) and hands the packet over.
#include "platform/codec/pkt/packets.h"
#include "quote/module/q_market.h"
#include "quote/module/q_module.h"
#include "quote/module/q_module_forward.h"

namespace {

// Passes table, status and action packets to the market they concern, through forward_to_market,
// so a missing market gives not_found. Section packets are routed by their section id alone, whose
// high byte is the market: 0x1203 belongs to market 0x12. Request handlers get a response to fill,
// while recoveries and broadcasts only take data in. No state is kept here, so the order of
// packets matters only to the market itself.
uint8_t market_of_section(uint16_t secid) { return static_cast<uint8_t>(secid >> 8); }

}  // namespace

dmresult_t q_module::request_section_table(section_table_request_pkt2& req)
{
    return forward_to_market(req.market, [&](q_market& m) { return m.request_section_table(req); });
}

// If the market is missing, resp goes back exactly as the caller passed it; the symbol table and
// market status requests below behave the same way.
dmresult_t q_module::recv_section_table_request(const section_table_request_pkt2& req, section_table_response_pkt2& resp)
{
    return forward_to_market(req.market, [&](q_market& m) { return m.recv_section_table_request(req, resp); });
}

dmresult_t q_module::recv_section_table_recovery(const section_table_response_pkt2& resp)
{
    return forward_to_market(resp.market, [&](q_market& m) { return m.recv_section_table_recovery(resp); });
}

dmresult_t q_module::request_symbol_table(symbol_table_request_pkt2& req)
{
    return forward_to_market(req.market, [&](q_market& m) { return m.request_symbol_table(req); });
}

dmresult_t q_module::recv_symbol_table_request(const symbol_table_request_pkt2& req, symbol_table_response_pkt2& resp)
{
    return forward_to_market(req.market, [&](q_market& m) { return m.recv_symbol_table_request(req, resp); });
}

dmresult_t q_module::recv_symbol_table_recovery(const symbol_table_response_pkt2& resp)
{
    return forward_to_market(resp.market, [&](q_market& m) { return m.recv_symbol_table_recovery(resp); });
}

dmresult_t q_module::recv_market_status_recovery(const market_status_response_pkt2& resp)
{
    return forward_to_market(resp.market, [&](q_market& m) { return m.recv_market_status_recovery(resp); });
}

dmresult_t q_module::recv_market_status_request(const market_status_request_pkt2& req, market_status_response_pkt2& resp)
{
    return forward_to_market(req.market, [&](q_market& m) { return m.recv_market_status_request(req, resp); });
}

// A broadcast has no response packet, so the returned status is the only sign of whether the
// market took it.
dmresult_t q_module::recv_new_market_status(const market_status_broadcast_pkt2& pkt)
{
    return forward_to_market(pkt.market, [&](q_market& m) { return m.recv_new_market_status(pkt); });
}

dmresult_t q_module::recv_section_status_recovery(const section_status_response_pkt2& resp)
{
    // The answer is routed by the section id it carries, so the side that answers has to fill that
    // id in.
    return forward_to_market(market_of_section(resp.secid), [&](q_market& m) { return m.recv_section_status_recovery(resp); });
}

dmresult_t q_module::recv_section_status_request(const section_status_request_pkt2& req, section_status_response_pkt2& resp)
{
    // Set before forwarding, so the response names its section even when the market is missing;
    // recv_section_status_recovery finds the market from this id.
    resp.secid = req.secid;
    return forward_to_market(market_of_section(req.secid), [&](q_market& m) { return m.recv_section_status_request(req, resp); });
}

dmresult_t q_module::recv_new_section_status(const section_status_broadcast_pkt2& pkt)
{
    return forward_to_market(market_of_section(pkt.secid), [&](q_market& m) { return m.recv_new_section_status(pkt); });
}

dmresult_t q_module::recv_new_market_action(const market_action_broadcast_pkt2& pkt)
{
    return forward_to_market(pkt.market, [&](q_market& m) { return m.recv_new_market_action(pkt); });
}
