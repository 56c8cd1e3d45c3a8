// The ranking board in a test frame over the quote lists' world: the rankings it asks for are
// recorded, and answers are put into the client's ranking store as the network client puts
// them, built as the quote server builds them.
#pragma once

#include "app/lists/rankings/integrate_sort_view.h"
#include "app/lists/rankings/ranking_board_lists.h"
#include "base/clock.h"
#include "dmc/dmc_QM.h"
#include "platform/codec/dm_rec_info.h"
#include "platform/codec/pkt/packets.h"
#include "quote/module/q_events.h"
#include "tests/app/lists/quote/quote_list_world.h"
#include "tools/quote-server/record_builder.h"

#include <memory>
#include <string>
#include <vector>

namespace ranking_test {

// One recorded call of the requester. The lambda in SetUp drops the date it is given, so two
// requests for different days compare equal.
struct Request {
    std::string category;
    uint16_t item = 0;
    uint32_t count = 0;
    bool descending = false;
    friend bool operator==(const Request&, const Request&) = default;
};

class RankingBoardWorld : public quote_list_test::QuoteListWorld {
protected:
    void SetUp() override
    {
        QuoteListWorld::SetUp();
        // RankingRequester() gives a reference to shared state, so this assignment replaces the
        // requester for every user of it until TearDown puts the old one back. It is done before
        // the view is made, so that requests sent while the view is being created are recorded as
        // well.
        ranking_board::RankingRequester() = [this](const std::string& category, uint16_t item, const qen::xdate&,
                                                   uint32_t count, bool descending) {
            requests.push_back({category, item, count, descending});
        };
        frame = MakeFrame(CSize(700, 620));
        ASSERT_NE(frame, nullptr);
        // The height works out to 3 * (2 + 24 + 144) = 510 pixels, which fits in the 620 of the
        // frame.
        view = CreateViewOf<CNIntegrateSortView>(frame, CRect(0, 0, 603, 3 * (2 + 24 + 24 * 6)));
        ASSERT_NE(view, nullptr);
    }

    void TearDown() override
    {
        // The recording lambda holds this fixture's pointer, so it has to be taken out before the
        // fixture is gone; a later call would otherwise write to a dead object.
        ranking_board::RankingRequester() = kept;
        QuoteListWorld::TearDown();
    }

    // The server's answer (items 1, 2, 27 and 29) stored by the client, and its event.
    std::shared_ptr<dm_evt_block_ranking_top_recovery> Answer(const std::string& category, uint16_t item, bool descending,
                                                              const std::vector<symbol_info>& symbols)
    {
        get_block_ranking_top_response_pkt2 resp;
        resp.category = category;
        resp.item = item;
        resp.count = 20;
        resp.order = descending ? 1 : 0;
        dm_rec_info fields;
        fields.append({1, 2, 27, 29});
        resp.rs = quote_server::blank_records(fields, static_cast<uint32_t>(symbols.size()));
        for (size_t i = 0; i < symbols.size(); ++i) {
            const int row = static_cast<int>(i);
            quote_server::put_number(resp.rs, row, 1, symbols[i].market);
            quote_server::put_text(resp.rs, row, 2, symbols[i].code);
            // Item 27 falls by 0.1 a row from 10.0 and item 29 counts up from 1, so the third
            // symbol gets 9.8 and 3. The rows therefore keep the order of the symbols passed in.
            quote_server::put_number(resp.rs, row, 27, 10.0 - static_cast<double>(i) * 0.1);
            quote_server::put_number(resp.rs, row, 29, static_cast<double>(i + 1));
        }
        // The store is filled first and the event is only returned: it carries the category, item,
        // count and order but no rows, and the test delivers it to the view itself.
        dmc_QM::get_mutable_instance().recv_get_block_ranking_top_recovery(resp);
        auto event = std::make_shared<dm_evt_block_ranking_top_recovery>();
        event->category = category;
        event->item = item;
        event->count = 20;
        event->flag = resp.order;
        return event;
    }

    std::vector<symbol_info> Members(int list)
    {
        std::vector<symbol_info> symbols;
        view->GetSource(list).GetSymbols(symbols);
        return symbols;
    }

    // Initialised when the fixture is constructed, which is before SetUp installs the recorder, so
    // it holds the requester that was there earlier.
    ranking_board::RankingRequest kept = ranking_board::RankingRequester();
    std::vector<Request> requests;
    page_test::TestFrame* frame = nullptr;
    CNIntegrateSortView* view = nullptr;
};

}  // namespace ranking_test
