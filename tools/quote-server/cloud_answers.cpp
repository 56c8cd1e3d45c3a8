// Cloud values and index counts (generated from the seed, the symbol, the item and the
// time), the notification list, and the analysis selections.
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/codec/pkt/packets.h"
#include "quote/series/c_exdatabase.h"
#include "quote/series/q_tamemory.h"
#include "tools/quote-server/local_clock.h"
#include "tools/quote-server/server_impl.h"

namespace quote_server {

namespace {

struct moment {
    uint32_t date = 0, time = 0;
};

// The current minute.
moment now_moment()
{
    return {local_date().get_date(), local_time().get_time() / 100 * 100};
}

// The generated value of a cloud item at a moment, between 0 and 100.
double cloud_number(uint64_t seed, const symbol_info& s, const std::string& name, uint16_t type, const moment& at)
{
    seeded_random random(seed, std::to_string(s.market) + s.code + "|" + name + "|" + std::to_string(type) + "|" +
                                   std::to_string(at.date) + "|" + std::to_string(at.time));
    return std::round(random.between(0, 100) * 100) / 100;
}

// The records of the two cloud families.
struct value_family {
    using record = dmvalue_t;
    static record make(uint64_t seed, const symbol_info& s, const std::string& name, uint16_t type, const moment& at)
    {
        return {at.date, at.time, static_cast<float>(cloud_number(seed, s, name, type, at))};
    }
};
struct count_family {
    using record = dmindexcount_t;
    static record make(uint64_t seed, const symbol_info& s, const std::string& name, uint16_t type, const moment& at)
    {
        const double n = cloud_number(seed, s, name, type, at);
        return {at.date, at.time, static_cast<uint16_t>(n), static_cast<uint16_t>(100 - n)};
    }
};

template <class Record>
qen::binbuffer bytes_of(const std::vector<Record>& records)
{
    qen::binbuffer out(static_cast<uint32_t>(records.size() * sizeof(Record)));
    if (!records.empty())
        std::memcpy(out.data(), records.data(), records.size() * sizeof(Record));
    return out;
}

// Latest records of many symbols: one per (symbol, name, type); unknown symbols get an
// empty record.
template <class Family, class Req, class Resp>
quote_server::impl::handler latest_answer(quote_server::impl& d)
{
    return answer_with<Req, Resp>(d, [&d](const Req& req, Resp& resp) {
        resp.syms = req.syms;
        resp.names = req.names;
        resp.types = req.types;
        const moment at = now_moment();
        std::vector<typename Family::record> records;
        for (const auto& s : req.syms)
            for (const auto& name : req.names)
                for (const uint16_t type : req.types)
                    records.push_back(d.module.find_symbol(s) ? Family::make(d.options.data.seed, s, name, type, at)
                                                              : typename Family::record{});
        resp.values = bytes_of(records);
        return true;
    });
}

// The day's minutes of one item from position `start` to the current minute.
template <class Family, class Req, class Resp>
quote_server::impl::handler minbase_answer(quote_server::impl& d)
{
    return answer_with<Req, Resp>(d, [&d](const Req& req, Resp& resp) {
        resp.sym = req.sym;
        resp.name = req.name;
        resp.type = req.type;
        const moment at = now_moment();
        const int total = d.module.get_total_min_count(req.sym);
        int last = d.module.get_min_pos_by_trade_time(req.sym, qen::xtime(at.time));
        if (last < 0 || last >= total)
            last = total - 1;
        std::vector<typename Family::record> records;
        for (int p = std::max<int>(req.start, 0); p <= last; ++p) {
            const moment minute{at.date, d.module.get_tmk_time_by_pos(req.sym, p).get_time()};
            records.push_back(Family::make(d.options.data.seed, req.sym, req.name, req.type, minute));
        }
        resp.values = bytes_of(records);
        return true;
    });
}

// Day records up to the trading day before today: the last `count`, or those from `date` on.
template <class Family, class Req, class Resp>
quote_server::impl::handler history_answer(quote_server::impl& d)
{
    return answer_with<Req, Resp>(d, [&d](const Req& req, Resp& resp) {
        resp.sym = req.sym;
        resp.name = req.name;
        resp.type = req.type;
        resp.replace = 1;
        std::vector<typename Family::record> records;
        const int available = std::max(d.options.data.day_history_days, 1);
        if (d.module.find_symbol(req.sym))
            for (const qen::xdate& day : trading_days_before(qen::xdate(now_moment().date), available))
                if (req.date.isempty() || day >= req.date)
                    records.push_back(
                        Family::make(d.options.data.seed, req.sym, req.name, req.type, moment{day.get_date(), 150000}));
        if (req.date.isempty() && req.count > 0 && records.size() > req.count)
            records.erase(records.begin(), records.end() - req.count);
        resp.head = bytes_of(records);
        return true;
    });
}

// The request class of a market: 2 futures, 3 market 16, 1 the others.
uint8_t market_class(uint8_t market)
{
    switch (market) {
    case 5: case 6: case 7: case 8: case 9: case 11: return 2;
    case 16: return 3;
    default: return 1;
    }
}

// The conditions of a strategy key at the period; none for an unknown key.
std::vector<taselect_t> plan_conditions(const std::string& key, uint16_t period)
{
    struct state {
        uint16_t item;
        int32_t value;
    };
    static const std::map<std::string, std::vector<state>> plans = {
        {"YSP_BOTTOM", {{6000, -5}}},             // 分型笔 强底形成
        {"YSP_TREND", {{6002, 2}}},               // 分笔 向上
        {"YSP_REBOUND", {{6000, -3}, {6002, -1}}},  // 分型笔 底形成, 分笔 底
    };
    std::vector<taselect_t> conditions;
    const auto it = plans.find(key);
    if (it == plans.end()) return conditions;
    for (const state& s : it->second) {
        taselect_t c;
        c.item = s.item;
        c.type = period;
        c.code = 0;
        c.value = s.value;
        conditions.push_back(c);
    }
    return conditions;
}

}  // namespace

void quote_server::impl::add_cloud_handlers()
{
    handlers[get_new_cvalue_request_pkt3::ID] =
        latest_answer<value_family, get_new_cvalue_request_pkt3, get_new_cvalue_response_pkt3>(*this);
    handlers[get_new_cindexcount_request_pkt3::ID] =
        latest_answer<count_family, get_new_cindexcount_request_pkt3, get_new_cindexcount_response_pkt3>(*this);
    handlers[get_new_cvalue_minbase_request_pkt3::ID] =
        minbase_answer<value_family, get_new_cvalue_minbase_request_pkt3, get_new_cvalue_minbase_response_pkt3>(*this);
    handlers[get_new_cindexcount_minbase_request_pkt3::ID] =
        minbase_answer<count_family, get_new_cindexcount_minbase_request_pkt3,
                       get_new_cindexcount_minbase_response_pkt3>(*this);
    handlers[get_cvalue_history_request_pkt3::ID] =
        history_answer<value_family, get_cvalue_history_request_pkt3, get_cvalue_history_response_pkt3>(*this);
    handlers[get_cindexcount_history_request_pkt3::ID] =
        history_answer<count_family, get_cindexcount_history_request_pkt3, get_cindexcount_history_response_pkt3>(
            *this);

    handlers[notify_list_request_pkt3::ID] =
        answer_with<notify_list_request_pkt3, notify_list_response_pkt3>(*this, [this](const auto& req, auto& resp) {
            for (uint64_t i = req.first; i < notifications.size() && i < uint64_t{req.first} + req.count; ++i)
                resp.texts.push_back(notifications[i]);
            return true;
        });
    handlers[ta_select_request_pkt2::ID] =
        answer_with<ta_select_request_pkt2, ta_select_response_pkt2>(*this, [this](const auto& req, auto& resp) {
            // The conditions travel as the 12-byte records of the condition type.
            std::vector<taselect_t> conditions(req.conditions.size() / sizeof(taselect_t));
            if (!conditions.empty())
                std::memcpy(conditions.data(), req.conditions.data(), conditions.size() * sizeof(taselect_t));
            module.select_ta_memory(conditions.data(), static_cast<int>(conditions.size()), req.option, resp.syms);
            return true;
        });
    // The strategies of the shipped YunSelPlan.xml: each a fixed condition set, evaluated at the
    // period asked for over the markets of the class asked for; other keys select nothing.
    handlers[ta_plan_select_request_pkt2::ID] = answer_with<ta_plan_select_request_pkt2, ta_plan_select_response_pkt2>(
        *this, [this](const auto& req, auto& resp) {
            resp.group = req.group;
            resp.plan = req.plan;
            resp.option = req.option;
            std::vector<taselect_t> conditions = plan_conditions(req.plan, req.option);
            if (conditions.empty()) return true;
            std::vector<symbol_info> selected;
            module.select_ta_memory(conditions.data(), static_cast<int>(conditions.size()), 0, selected);
            for (const symbol_info& symbol : selected)
                if (market_class(symbol.market) == req.group) resp.syms.push_back(symbol);
            return true;
        });
}

}  // namespace quote_server
