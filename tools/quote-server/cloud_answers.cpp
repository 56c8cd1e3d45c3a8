// Cloud values and index counts (generated from the seed, the symbol, the item and the
// time), the notification list, and the analysis selections.
#include <cmath>
#include <cstring>

#include "base/clock.h"
#include "platform/codec/pkt/packets.h"
#include "quote/series/c_exdatabase.h"
#include "quote/series/q_tamemory.h"
#include "tools/quote-server/server_impl.h"

namespace quote_server {

namespace {

struct moment {
    uint32_t date = 0, time = 0;
};

moment now_moment()
{
    const std::tm t = qen::clock::local_now();
    return {static_cast<uint32_t>((t.tm_year + 1900) * 10000 + (t.tm_mon + 1) * 100 + t.tm_mday),
            static_cast<uint32_t>(t.tm_hour * 10000 + t.tm_min * 100)};
}

// The generated value of a cloud item at a moment, between 0 and 100.
double cloud_number(uint64_t seed, const symbol_info& s, const std::string& name, uint16_t type, const moment& at)
{
    seeded_random random(seed, std::to_string(s.market) + s.code + "|" + name + "|" + std::to_string(type) + "|" +
                                   std::to_string(at.date) + "|" + std::to_string(at.time));
    return std::round(random.between(0, 100) * 100) / 100;
}

dmvalue_t value_record(uint64_t seed, const symbol_info& s, const std::string& name, uint16_t type, const moment& at)
{
    return dmvalue_t{at.date, at.time, static_cast<float>(cloud_number(seed, s, name, type, at))};
}

dmindexcount_t count_record(uint64_t seed, const symbol_info& s, const std::string& name, uint16_t type,
                            const moment& at)
{
    const double n = cloud_number(seed, s, name, type, at);
    return dmindexcount_t{at.date, at.time, static_cast<uint16_t>(n), static_cast<uint16_t>(100 - n)};
}

template <class Record>
void append(qen::binbuffer& out, const std::vector<Record>& records)
{
    out = qen::binbuffer(static_cast<uint32_t>(records.size() * sizeof(Record)));
    if (!records.empty())
        std::memcpy(out.data(), records.data(), records.size() * sizeof(Record));
}

}  // namespace

void quote_server::impl::add_cloud_handlers()
{
    // Latest records of many symbols: one per (symbol, name, type); unknown symbols get an
    // empty record.
    auto latest = [this](auto request, auto response, auto make) {
        using Req = decltype(request);
        using Resp = decltype(response);
        return [this, make](uint32_t c, const qen::net::packetinfo_t& info, const qen::binbuffer& body) {
            decoded<Req>(info, body, [&](const Req& req) {
                Resp resp;
                resp.syms = req.syms;
                resp.names = req.names;
                resp.types = req.types;
                const moment at = now_moment();
                std::vector<decltype(make(symbol_info{}, std::string(), uint16_t{}, at))> records;
                for (const auto& s : req.syms)
                    for (const auto& name : req.names)
                        for (const uint16_t type : req.types)
                            records.push_back(module.find_symbol(s) ? make(s, name, type, at)
                                                                    : decltype(make(s, name, type, at)){});
                append(resp.values, records);
                send(c, resp, info.seq);
            });
        };
    };
    const uint64_t seed = options.data.seed;
    auto value_of = [seed](const symbol_info& s, const std::string& n, uint16_t t, const moment& at) {
        return value_record(seed, s, n, t, at);
    };
    auto count_of = [seed](const symbol_info& s, const std::string& n, uint16_t t, const moment& at) {
        return count_record(seed, s, n, t, at);
    };
    handlers[get_new_cvalue_request_pkt3::ID] =
        latest(get_new_cvalue_request_pkt3{}, get_new_cvalue_response_pkt3{}, value_of);
    handlers[get_new_cindexcount_request_pkt3::ID] =
        latest(get_new_cindexcount_request_pkt3{}, get_new_cindexcount_response_pkt3{}, count_of);

    // The day's minutes of one item from position `start` to the current minute.
    auto minbase = [this](auto request, auto response, auto make) {
        using Req = decltype(request);
        using Resp = decltype(response);
        return [this, make](uint32_t c, const qen::net::packetinfo_t& info, const qen::binbuffer& body) {
            decoded<Req>(info, body, [&](const Req& req) {
                Resp resp;
                resp.sym = req.sym;
                resp.name = req.name;
                resp.type = req.type;
                const moment at = now_moment();
                const int total = module.get_total_min_count(req.sym);
                int last = module.get_min_pos_by_trade_time(req.sym, qen::xtime(at.time));
                if (last < 0 || last >= total)
                    last = total - 1;
                std::vector<decltype(make(req.sym, req.name, req.type, at))> records;
                for (int p = std::max<int>(req.start, 0); p <= last; ++p) {
                    const moment minute{at.date, module.get_tmk_time_by_pos(req.sym, p).get_time()};
                    records.push_back(make(req.sym, req.name, req.type, minute));
                }
                append(resp.values, records);
                send(c, resp, info.seq);
            });
        };
    };
    handlers[get_new_cvalue_minbase_request_pkt3::ID] =
        minbase(get_new_cvalue_minbase_request_pkt3{}, get_new_cvalue_minbase_response_pkt3{}, value_of);
    handlers[get_new_cindexcount_minbase_request_pkt3::ID] =
        minbase(get_new_cindexcount_minbase_request_pkt3{}, get_new_cindexcount_minbase_response_pkt3{}, count_of);

    // Day records ending the weekday before today, the whole asked range at once.
    auto history = [this](auto request, auto response, auto make) {
        using Req = decltype(request);
        using Resp = decltype(response);
        return [this, make](uint32_t c, const qen::net::packetinfo_t& info, const qen::binbuffer& body) {
            decoded<Req>(info, body, [&](const Req& req) {
                Resp resp;
                resp.sym = req.sym;
                resp.name = req.name;
                resp.type = req.type;
                resp.replace = 1;
                const moment at = now_moment();
                const int available = std::max(options.data.day_history_days, 1);
                std::vector<decltype(make(req.sym, req.name, req.type, at))> records;
                if (module.find_symbol(req.sym))
                    for (const qen::xdate& day : weekdays_before(qen::xdate(at.date), available)) {
                        if (!req.date.isempty() && day < req.date)
                            continue;
                        records.push_back(make(req.sym, req.name, req.type, moment{day.get_date(), 150000}));
                    }
                if (req.date.isempty() && req.count > 0 && records.size() > req.count)
                    records.erase(records.begin(), records.end() - req.count);
                append(resp.head, records);
                send(c, resp, info.seq);
            });
        };
    };
    handlers[get_cvalue_history_request_pkt3::ID] =
        history(get_cvalue_history_request_pkt3{}, get_cvalue_history_response_pkt3{}, value_of);
    handlers[get_cindexcount_history_request_pkt3::ID] =
        history(get_cindexcount_history_request_pkt3{}, get_cindexcount_history_response_pkt3{}, count_of);

    handlers[notify_list_request_pkt3::ID] = [this](uint32_t c, const qen::net::packetinfo_t& info,
                                                    const qen::binbuffer& body) {
        decoded<notify_list_request_pkt3>(info, body, [&](const notify_list_request_pkt3& req) {
            notify_list_response_pkt3 resp;
            for (uint64_t i = req.first; i < notifications.size() && i < uint64_t{req.first} + req.count; ++i)
                resp.texts.push_back(notifications[i]);
            send(c, resp, info.seq);
        });
    };
    handlers[ta_select_request_pkt2::ID] = [this](uint32_t c, const qen::net::packetinfo_t& info,
                                                  const qen::binbuffer& body) {
        decoded<ta_select_request_pkt2>(info, body, [&](const ta_select_request_pkt2& req) {
            std::vector<taselect_t> conditions(req.conditions.size() / sizeof(taselect_t));
            if (!conditions.empty())
                std::memcpy(conditions.data(), req.conditions.data(), conditions.size() * sizeof(taselect_t));
            ta_select_response_pkt2 resp;
            module.select_ta_memory(conditions.data(), static_cast<int>(conditions.size()), req.option, resp.syms);
            send(c, resp, info.seq);
        });
    };
    handlers[ta_plan_select_request_pkt2::ID] = [this](uint32_t c, const qen::net::packetinfo_t& info,
                                                       const qen::binbuffer& body) {
        decoded<ta_plan_select_request_pkt2>(info, body, [&](const ta_plan_select_request_pkt2& req) {
            // The server keeps no selection plans: every plan selects nothing.
            ta_plan_select_response_pkt2 resp;
            resp.group = req.group;
            resp.plan = req.plan;
            resp.option = req.option;
            send(c, resp, info.seq);
        });
    };
}

}  // namespace quote_server
