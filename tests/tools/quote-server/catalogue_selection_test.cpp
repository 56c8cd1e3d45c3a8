// The cloud screening's condition catalogue against the served analysis states: the condition
// values are selection codes (-35 "bottom formed" stands for the states -3 and -5, -303 for the
// state -3 with a relay of 3 or more, -6 for any buy), so each catalogue row must select some
// of the server's symbols at a period, and none may select every symbol.
#include <cstring>
#include <set>

#include "quote/series/q_tamemory.h"
#include "server_harness.h"

namespace server_test {
namespace {

struct catalogue_row {
    const char* label;
    uint16_t item;
    uint8_t op;
    int32_t value;
};

// The 46 rows of the screening dialog's catalogue.
constexpr catalogue_row catalogue[] = {
    {"stroke bottom formed", 6002, 0, -35},       {"stroke strong bottom", 6002, 0, -5},
    {"stroke up", 6002, 0, -20},                  {"stroke top formed", 6002, 0, 35},
    {"stroke strong top", 6002, 0, 5},            {"stroke down", 6002, 0, 20},
    {"stroke bottom, relay >= 3", 6002, 2, -303}, {"stroke top, relay >= 3", 6002, 2, 303},
    {"momentum bottom", 6004, 0, -1},             {"bottom divergence", 6004, 0, -2},
    {"momentum top", 6004, 0, 1},                 {"top divergence", 6004, 0, 2},
    {"fractal bottom formed", 6000, 0, -35},      {"fractal strong bottom", 6000, 0, -5},
    {"fractal up", 6000, 0, -20},                 {"fractal top formed", 6000, 0, 35},
    {"fractal strong top", 6000, 0, 5},           {"fractal down", 6000, 0, 20},
    {"fractal bottom, rising", 6000, 0, -301},    {"fractal top, falling", 6000, 0, 301},
    {"trend up", 6008, 0, -1},                    {"trend down", 6008, 0, 1},
    {"trend upper range", 6008, 0, -2},           {"trend first buy", 6008, 0, -3},
    {"trend second buy", 6008, 0, -4},            {"trend third buy", 6008, 0, -5},
    {"trend any buy", 6008, 0, -6},               {"trend lower range", 6008, 0, 2},
    {"trend first sell", 6008, 0, 3},             {"trend second sell", 6008, 0, 4},
    {"trend third sell", 6008, 0, 5},             {"trend any sell", 6008, 0, 6},
    {"trend two centres", 6010, 2, 2},            {"fractal trend up", 6009, 0, -1},
    {"fractal trend down", 6009, 0, 1},           {"fractal trend upper range", 6009, 0, -2},
    {"fractal trend first buy", 6009, 0, -3},     {"fractal trend second buy", 6009, 0, -4},
    {"fractal trend third buy", 6009, 0, -5},     {"fractal trend any buy", 6009, 0, -6},
    {"fractal trend lower range", 6009, 0, 2},    {"fractal trend first sell", 6009, 0, 3},
    {"fractal trend second sell", 6009, 0, 4},    {"fractal trend third sell", 6009, 0, 5},
    {"fractal trend any sell", 6009, 0, 6},       {"fractal trend two centres", 6011, 2, 2},
};

class catalogue_selection : public server_test {
protected:
    std::set<symbol_info> select(raw_client& c, uint16_t item, uint16_t period, uint8_t op, int32_t value)
    {
        taselect_t condition{};
        condition.item = item;
        condition.type = period;
        condition.code = op;
        condition.value = value;
        ta_select_request_pkt2 req;
        req.group = 1;
        req.conditions = qen::binbuffer(sizeof condition);
        std::memcpy(req.conditions.data(), &condition, sizeof condition);
        req.option = 1;
        const auto resp = c.ask<ta_select_response_pkt2>(req);
        EXPECT_TRUE(resp);
        return resp ? std::set<symbol_info>(resp->syms.begin(), resp->syms.end()) : std::set<symbol_info>{};
    }
};

TEST_F(catalogue_selection, every_catalogue_row_selects_some_symbols_at_each_period_but_never_all)
{
    start_server();
    auto c = quote_connection();
    for (const uint16_t period : {2, 3, 4, 5, 101, 102}) {
        // Item 23 holds the period in every snapshot: "at least 0" selects every symbol that has one.
        const std::set<symbol_info> everyone = select(*c, 23, period, 2, 0);
        ASSERT_FALSE(everyone.empty()) << period;
        for (const catalogue_row& row : catalogue) {
            const std::set<symbol_info> chosen = select(*c, row.item, period, row.op, row.value);
            EXPECT_FALSE(chosen.empty()) << row.label << " at " << period;
            EXPECT_LT(chosen.size(), everyone.size()) << row.label << " at " << period;
        }
    }
}

}  // namespace
}  // namespace server_test
