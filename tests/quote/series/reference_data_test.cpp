// A market's reference data: share structure with its checksum protocol, company-information
// pages once per trading day, financials and shareholder lists, and the market files (active
// snapshots, share structure, stock.xdr, recent trade days) with their whole-file downloads.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "base/binstream.h"
#include "base/crc.h"
#include "platform/codec/dm_rec_info.h"
#include "platform/codec/pkt/packets.h"
#include "quote/module/q_events.h"
#include "quote/series/q_F10data.h"
#include "quote/series/q_F10file.h"
#include "quote/series/q_exdata.h"
#include "quote/series/q_market_data.h"
#include "quote/series/q_memory.h"
#include "history_world.h"

namespace {

using namespace history_world;
using qen::xdate;
using qen::rs::recordset;

std::vector<uint32_t> kinds(recording_module& module)
{
    return module.take_kinds();
}

// Builds records over the symbol's own layout, dated from 1 January 2024 by adding to the packed
// date, so count must stay within 31. With count 3 and shares 1e6, item 259 holds 1000000, 1000001
// and 1000002, which lets a reader check that record order survived.
recordset shr_stru_records(const q_symbol& sym, int count, float shares)
{
    recordset rs = empty_over(*sym.get_shr_stru_rec_info(), static_cast<uint32_t>(count));
    rs.set_reccount(static_cast<uint32_t>(count));
    for (int i = 0; i < count; ++i) {
        rs.set_record_blank(i);
        set_date(rs, i, 102, xdate(20240101 + static_cast<uint32_t>(i)));
        set_number(rs, i, 259, shares + static_cast<float>(i));
    }
    return rs;
}

// Two separate installations play client and server, and the packets are handed from one to the
// other by direct calls. Only the server starts with records.
TEST(share_structure, the_checksum_protocol_between_client_and_server)
{
    world client;
    world server(true);
    const auto mine = client.symbol();
    ASSERT_EQ(server.symbol()->get_exdata()->set_records(shr_stru_records(*server.symbol(), 3, 1e6f)), 0);

    shr_stru_request_pkt2 req;
    req.sym = mine->get_symbol_info();
    ASSERT_EQ(mine->request_shr_stru(req), 0);
    // A zero checksum tells the server that the client holds no records yet.
    EXPECT_EQ(req.checksum, 0u);
    shr_stru_response_pkt2 resp;
    ASSERT_EQ(server.symbol()->recv_shr_stru_request(req, resp), 0);
    // Status 0 goes with a full set of records; status 1, further down, goes with an empty one.
    EXPECT_EQ(resp.status, 0);
    EXPECT_EQ(resp.rs.get_reccount(), 3u);
    ASSERT_EQ(mine->recv_shr_stru_recovery(resp), 0);
    EXPECT_EQ(kinds(client.module), (std::vector<uint32_t>{q_event_kind::shr_stru_recovery}));
    recordset held;
    ASSERT_EQ(mine->get_shr_stru(held), 0);
    EXPECT_FLOAT_EQ(price(held, 2, 259), 1e6f + 2);

    // The copy hashes to the server's checksum: nothing more is asked for.
    shr_stru_request_pkt2 again;
    // The result 2 means there is nothing to do, and the caller has no request to send. It is not
    // a failure.
    EXPECT_EQ(mine->request_shr_stru(again), 2);
    // A server asked with its own checksum answers that nothing changed.
    again.checksum = mine->get_exdata()->get_local_checksum();
    shr_stru_response_pkt2 unchanged;
    ASSERT_EQ(server.symbol()->recv_shr_stru_request(again, unchanged), 0);
    EXPECT_EQ(unchanged.status, 1);
    EXPECT_EQ(unchanged.rs.get_reccount(), 0u);
    // An unchanged answer also gives 2, raises no event and leaves the three records held as they
    // were.
    EXPECT_EQ(mine->recv_shr_stru_recovery(unchanged), 2);
    EXPECT_TRUE(client.module.take_events().empty());
    EXPECT_EQ(mine->get_shr_stru(held), 0);
    EXPECT_EQ(held.get_reccount(), 3u);

    // An index symbol has no share structure, so the read is refused with 107 instead of giving an
    // empty set.
    EXPECT_EQ(client.symbol("399001")->get_shr_stru(held), 107);
}

// The world it derives from is the client, and the server is a member. Both are fully built before
// the constructor body runs, which sets the same trade date on the two markets, because the limit
// of one request a day follows the trade date.
struct pages : world {
    pages()
    {
        module.market(stock)->update_market_status(stock, xdate(20240115), qen::xtime(100000), 2);
        server_side.module.market(stock)->update_market_status(stock, xdate(20240115), qen::xtime(100000), 2);
        module.take_events();
    }
    // Makes an answer for page 3 of the default symbol. Without bytes the data stays empty, as in
    // an answer that carries only a status.
    F10_response_pkt2 response(uint8_t status, const std::string& bytes = std::string())
    {
        F10_response_pkt2 resp;
        resp.sym = symbol_info{stock, code};
        resp.page = 3;
        resp.status = status;
        if (!bytes.empty()) {
            resp.data = qen::binbuffer(static_cast<uint32_t>(bytes.size()));
            std::memcpy(resp.data.data(), bytes.data(), bytes.size());
        }
        return resp;
    }
    world server_side{true};
};

// Walks one page through two trading days: a first download, a repeat on the same day, an
// unchanged answer on the next day, and a page the server does not have.
TEST(company_pages, a_page_is_taken_in_once_per_trading_day)
{
    pages w;
    const auto sym = w.symbol();
    F10_request_pkt2 req;
    req.sym = sym->get_symbol_info();
    req.page = 3;
    ASSERT_EQ(sym->request_F10file(req), 0);
    EXPECT_EQ(req.checksum, 0u);

    const std::string page(1200, 'x');
    ASSERT_EQ(sym->recv_F10file_recovery(w.response(0, page)), 0);
    EXPECT_EQ(kinds(w.module), (std::vector<uint32_t>{q_event_kind::F10_recovery}));
    const std::string path = sym->get_F10file(3)->get_path();
    EXPECT_TRUE(file_bytes(path) == page);
    // The checksum is a crc64 started at 0 over the raw bytes of the page, the same value the next
    // request has to carry.
    EXPECT_EQ(sym->get_F10file(3)->get_checksum(), qen::crc64(0, page.data(), page.size()));
    qen::binbuffer content;
    ASSERT_EQ(sym->get_F10_content(3, content), 0);
    EXPECT_EQ(content.size(), 1200u);
    // The copy taken in today settles the page for this trade date, so a second request gives 2.
    EXPECT_EQ(sym->request_F10file(req), 2);

    // The next trading day it is asked for again, with the checksum of the copy.
    w.module.market(stock)->update_market_status(stock, xdate(20240116), qen::xtime(100000), 2);
    w.module.take_events();
    ASSERT_EQ(sym->request_F10file(req), 0);
    EXPECT_EQ(req.checksum, qen::crc64(0, page.data(), page.size()));
    // Status 1 brings no data and no event, yet it counts as the day's answer: the request that
    // follows gives 2 again.
    EXPECT_EQ(sym->recv_F10file_recovery(w.response(1)), 2);
    EXPECT_TRUE(w.module.take_events().empty());
    EXPECT_EQ(sym->request_F10file(req), 2);

    // No page on the server: nothing written, and not asked again that day.
    F10_request_pkt2 other;
    other.page = 4;
    const auto fresh = w.symbol("000002");
    ASSERT_EQ(fresh->request_F10file(other), 0);
    // The helper fills in page 3, so the page has to be set to 4 for the answer to match what was
    // asked.
    F10_response_pkt2 none = w.response(17);
    none.page = 4;
    // Status 17 is reported as 100, but it still uses up the day's request for that page, which
    // keeps a missing page from being asked for over and over.
    EXPECT_EQ(fresh->recv_F10file_recovery(none), 100);
    EXPECT_EQ(fresh->request_F10file(other), 2);
    EXPECT_TRUE(w.module.take_events().empty());
}

// The server only compares checksums. A missing page counts as 0, which equals the 0 of a client
// without a copy, so the first answer is "unchanged" and not an error.
TEST(company_pages, the_server_sends_a_page_only_when_it_changed)
{
    pages w;
    const auto server = w.server_side.symbol();
    F10_request_pkt2 req;
    req.sym = server->get_symbol_info();
    req.page = 3;
    F10_response_pkt2 resp;
    ASSERT_EQ(server->recv_F10file_request(req, resp), 0);
    EXPECT_EQ(resp.status, 1);  // neither side has the page

    const std::string page = "page three";
    // The page's folder may not exist yet in the fresh tree, and the file cannot be written
    // without it.
    std::filesystem::create_directories(std::filesystem::path(server->get_F10file(3)->get_path()).parent_path());
    quote_fixture::write_text(server->get_F10file(3)->get_path(), page);
    ASSERT_EQ(server->recv_F10file_request(req, resp), 0);
    EXPECT_EQ(resp.status, 0);
    EXPECT_EQ(resp.data.to_string(), page);
    req.checksum = qen::crc64(0, page.data(), page.size());
    // The assignment inside the call hands over an emptied response, so the status and data of the
    // previous answer cannot pass for this one.
    ASSERT_EQ(server->recv_F10file_request(req, resp = F10_response_pkt2()), 0);
    EXPECT_EQ(resp.status, 1);
}

// Gives the record as its raw memory image, the form in which lists travel and are stored. The
// filler gives the rest of the record a known content, and the explicit length keeps zero bytes
// inside the string.
std::string shareholder_bytes(uint64_t key, uint32_t date)
{
    shareholder_info_t r;
    r.key = key;
    r.date = xdate(date);
    std::memset(r.rest, 'r', sizeof r.rest);
    return std::string(reinterpret_cast<const char*>(&r), sizeof r);
}

// Covers the financials first, then a shareholder list sent from server to client, and last the
// same list cut in the middle of a record.
TEST(company_data, financials_and_shareholder_lists)
{
    world client;
    world server(true);
    const auto sym = client.symbol();
    recordset fin = empty_over(*sym->get_qua_fin_rec_info(), 8);
    fin.set_reccount(8);
    for (int i = 0; i < 8; ++i) {
        fin.set_record_blank(i);
        set_date(fin, i, 102, xdate(20220331 + static_cast<uint32_t>(i)));
    }
    // Financials are asked for while none are held; once the eight records are set, the same call
    // gives 2.
    EXPECT_EQ(sym->request_F10_qua_fin(), 0);
    ASSERT_EQ(sym->set_qua_fin(fin, 0, 8), 0);
    EXPECT_EQ(sym->request_F10_qua_fin(), 2);
    // Starting at 4, eight more would run to 12, past the eight records of the set, so the call is
    // refused with 114.
    EXPECT_EQ(sym->set_qua_fin(fin, 4, 8), 114);
    // An index symbol takes no financials and answers 115.
    EXPECT_EQ(client.symbol("399001")->set_qua_fin(fin, 0, 8), 115);

    // The server's circulating list: ten records of six known keys and one unknown.
    const auto source = server.symbol();
    // The distinct keys are 1, 2, 0x1234567890 and 77. The first three have a profile on the
    // server and 77 has none, which is why ten records come with three profiles.
    const uint64_t keys[] = {1, 2, 0x1234567890ULL, 1, 2, 1, 77, 2, 1, 0x1234567890ULL};
    for (int i = 0; i < 10; ++i) {
        shareholder_info_t r;
        std::memcpy(&r, shareholder_bytes(keys[i], 20231231 + (i == 9 ? 70 : 0)).data(), sizeof r);
        source->set_shareholder(2, r);
    }
    // The client gets one record in its main list (kind 1) beforehand, to show that taking in the
    // circulating list (kind 2) leaves the main list alone.
    shareholder_info_t main_record;
    std::memcpy(&main_record, shareholder_bytes(2, 20230630).data(), sizeof main_record);
    sym->set_shareholder(1, main_record);

    F10_shareholder_request_pkt2 req;
    req.sym = source->get_symbol_info();
    req.kind = 2;
    EXPECT_EQ(sym->request_F10_shareholder(2), 0);
    F10_shareholder_response_pkt2 resp;
    ASSERT_EQ(source->recv_F10_shareholder_request(req, resp), 0);
    EXPECT_EQ(resp.record_count, 10u);
    EXPECT_EQ(resp.profile_count, 3u);  // each known key once
    ASSERT_EQ(sym->recv_F10_shareholder_recovery(resp), 0);
    std::vector<shareholder_info_t> cir, main;
    sym->get_cir_sharedholder(cir);
    sym->get_main_sharedholder(main);
    ASSERT_EQ(cir.size(), 10u);
    // The key is copied out first, so that the gtest macro binds to a plain local and not to a
    // field inside the record.
    const uint64_t unknown_key = cir[6].key;
    EXPECT_EQ(unknown_key, 77u);
    EXPECT_EQ(main.size(), 1u);
    EXPECT_EQ(sym->request_F10_shareholder(2), 2);
    profile_t profile;
    // Profiles arrive together with the records, so the key can be looked up on the client without
    // another request.
    EXPECT_TRUE(client.module.get_profile(0x1234567890ULL, profile));

    // A list cut short keeps the records read before the cut.
    resp.records.resize(45 * 4 + 10);
    // The 190 bytes left are four whole records of 45 and ten bytes of a fifth. The cut is
    // reported as 109.
    EXPECT_EQ(sym->recv_F10_shareholder_recovery(resp), 109);
    sym->get_cir_sharedholder(cir);
    // Four and not fourteen: the incoming list replaces the held one, even when it ends early.
    EXPECT_EQ(cir.size(), 4u);
}

uint32_t le32(uint32_t v)
{
    return v;  // the machine is little-endian, as the files are
}

// One entry of the file: seven 32-bit words, 28 bytes in all, the last one zero. Cash and price
// are signed and keep their bit pattern through the cast. The callers put a tag into the top hex
// digit of bonus and rights.
std::string xdr_record(uint32_t code, uint32_t date, int32_t cash, uint32_t bonus, uint32_t rights, int32_t price)
{
    std::string out;
    for (uint32_t word : {le32(code), le32(date), static_cast<uint32_t>(cash), bonus, rights,
                          static_cast<uint32_t>(price), 0u})
        out.append(reinterpret_cast<const char*>(&word), 4);
    return out;
}

TEST(market_files, stock_xdr_tags_and_merges)
{
    world w;
    // The amounts are in ten-thousandths. The two entries of 600000 share a date and become one
    // record, with cash 1500 / 10000 = 0.15 and bonus 3000 / 10000 = 0.3. The five bytes at the
    // end are shorter than an entry and are ignored.
    const std::string bytes = xdr_record(600000, 20230601, 1500, 0, 0, 0) +
                              xdr_record(600000, 20230601, 0, 0x10000000 | 3000, 0, 0) +
                              xdr_record(1, 20230701, 0, 0x20000000 | 999, 0x20000000 | 15000, 0) +
                              xdr_record(1, 20230301, 2000, 0, 0x10000000 | 3000, 52000) + "short";
    qen::binbuffer buffer(static_cast<uint32_t>(bytes.size()));
    std::memcpy(buffer.data(), bytes.data(), bytes.size());
    const auto lists = q_market_data::read_xdr_file(buffer);
    // The numeric code 1 turns into the six-digit "000001", so the four entries fall under two
    // symbols.
    ASSERT_EQ(lists.size(), 2u);
    const XdrRecord& merged = lists.at("600000").at(0);
    EXPECT_FLOAT_EQ(merged.cash, 0.15f);
    EXPECT_FLOAT_EQ(merged.bonus, 0.3f);
    // Reading alone keeps the file's order, so the July entry comes first here although the March
    // one is older. Its rights of 15000 under tag 2 give 0.5, which is 15000 / 10000 less one.
    const XdrRecord& split = lists.at("000001").at(0);
    EXPECT_FLOAT_EQ(split.rights, 0.5f);
    EXPECT_FLOAT_EQ(split.bonus, 0);  // tag 2 gives no bonus

    quote_fixture::write_text(w.tree.market_sys(stock) + "/stock.xdr", bytes);
    q_market_data data(w.module.market(stock).get());
    // Loading hands each symbol its own list, sorted by date, so the March entry is now at the
    // front.
    ASSERT_EQ(data.load_dividen_info(), 0);
    xdr_list events;
    w.symbol()->get_dividen_info(events);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].date.get_date(), 20230301u);  // sorted by date
    // The price uses the same scale: 52000 / 10000 = 5.2.
    EXPECT_FLOAT_EQ(events[0].rights_price, 5.2f);
}

// Writes day bars for two symbols, builds the recent-days content from them, reads its bytes by
// hand and then applies it in a second installation.
TEST(market_files, lately_days_mark_a_symbol_with_the_same_dates)
{
    world w;
    // Both symbols get the same 25 days. That is more than the 20 kept for a symbol, and identical
    // dates are what the short form for the second symbol depends on.
    const auto days = trading_days(xdate(20240102), 25);
    for (const char* c : {"000001", "000002"})
        write_file(w, 101, day_bars(*w.symbol(c)->get_his_daily_rec_info(), days), c);
    q_market_data data(w.module.market(stock).get());
    ASSERT_EQ(data.make_lately_days(), 0);

    qen::binbuffer content;
    ASSERT_EQ(data.read_lately_days(content), 0);
    // After the magic number, each symbol is its code, a count and that many 4-byte dates. The
    // reads must follow this order, since nothing else marks where a symbol starts.
    qen::binreader reader(content.data(), content.size());
    uint32_t magic = 0, count = 0;
    std::string first, second;
    reader.read(magic);
    reader.read(first);
    reader.read(count);
    EXPECT_EQ(magic, q_market_data::lately_days_magic);
    EXPECT_EQ(count, 20u);
    // Skips the 80 bytes of the first symbol's dates to reach the next code.
    reader.read_buffer(4 * count);
    reader.read(second);
    reader.read(count);
    EXPECT_EQ(first, "000001");
    EXPECT_EQ(second, "000002");
    // In place of a count stands a marker saying that the dates equal those of the symbol before,
    // and no dates follow it. A reader therefore has to keep the previous list while it walks the
    // content.
    EXPECT_EQ(count, q_market_data::same_as_previous);

    world reader_side;
    q_market_data other(reader_side.module.market(stock).get());
    ASSERT_EQ(other.apply_lately_days(content), 0);
    // The day after the last listed one: 19 listed days and the trade date.
    reader_side.module.market(stock)->update_market_status(stock, xdate(20240206), qen::xtime(100000), 2);
    std::vector<xdate> got;
    // The content lists days[5] to days[24]. With the trade date as the newest of the 20, only the
    // last 19 listed days fit, so the result starts at days[6] and days[24] sits at position 18.
    reader_side.symbol("000002")->get_lately_days(20, got);
    ASSERT_EQ(got.size(), 20u);
    EXPECT_EQ(got.front(), days[6]);
    EXPECT_EQ(got[18], days[24]);

    // Flipping the first byte breaks the magic number, and content that does not open with it is
    // refused with 109.
    qen::binbuffer wrong(content);
    wrong.resize(content.size());
    std::memcpy(wrong.data(), content.data(), content.size());
    wrong.data()[0] ^= 0xFF;
    EXPECT_EQ(other.apply_lately_days(wrong), 109);
}

// Saves a stock, an index and a share structure through one market, then loads the files into a
// module that has seen none of the values.
TEST(market_files, active_snapshots_and_share_structure_round_trip)
{
    world w;
    w.module.market(stock)->update_market_status(stock, xdate(20240115), qen::xtime(100000), 2);
    for (const char* c : {"000001", "399001"}) {
        const auto sym = w.symbol(c);
        recordset rs = empty_over(*sym->get_active_memory_rec_info(), 1);
        rs.set_reccount(1);
        rs.set_record_blank(0);
        set_date(rs, 0, 102, xdate(20240115));
        // The stock gets 12.5 and the index 3000, so a value restored to the wrong symbol would
        // show.
        set_number(rs, 0, 104, c[0] == '0' ? 12.5 : 3000);
        ASSERT_EQ(sym->set_active_memory(rs, 0), 0);
    }
    w.symbol("000002")->get_exdata()->set_records(shr_stru_records(*w.symbol("000002"), 2, 5e5f));
    q_market_data data(w.module.market(stock).get());
    ASSERT_EQ(data.save_active_memory(), 0);
    ASSERT_EQ(data.save_shr_stru(), 0);
    recordset plain, index;
    // Stocks and indexes have different layouts and go to separate files, so each file holds one
    // of the two records saved.
    ASSERT_TRUE(plain.load((w.module.market(stock)->get_mem_path() + "/ActMem_01.rs").c_str()));
    ASSERT_TRUE(index.load((w.module.market(stock)->get_mem_path() + "/ActMem_I_01.rs").c_str()));
    EXPECT_EQ(plain.get_reccount(), 1u);
    ASSERT_EQ(index.get_reccount(), 1u);
    EXPECT_GE(index.get_fieldinfo_pos(229), 0);
    // Item 14 holds the code. The file mixes symbols, so each record has to say whose it is.
    EXPECT_GE(index.get_fieldinfo_pos(14), 0);

    // A module started afresh over the same tree shows the last values and share structure.
    recording_module again;
    // The path is set before the market is added. Apart from that, this module gets only what the
    // three load calls read.
    again.set_main_path(w.tree.root());
    again.add_market(stock);
    q_market_data loaded(again.market(stock).get());
    ASSERT_EQ(loaded.load_active_memory(), 0);
    ASSERT_EQ(loaded.load_active_index_memory(), 0);
    ASSERT_EQ(loaded.load_shr_stru(), 0);
    float open = 0;
    // The load itself has created the memory store. The assertion also guards the lines below,
    // which use the returned pointer directly.
    ASSERT_TRUE(again.symbol(stock, "000001")->get_memory(false));
    again.symbol(stock, "000001")->get_memory(false)->get_float_item(104, open);
    EXPECT_FLOAT_EQ(open, 12.5);
    again.symbol(stock, "399001")->get_memory(false)->get_float_item(104, open);
    EXPECT_FLOAT_EQ(open, 3000);
    recordset shares;
    ASSERT_EQ(again.symbol(stock, "000002")->get_shr_stru(shares), 0);
    EXPECT_EQ(shares.get_reccount(), 2u);
}

// Writes both files by hand with unknown codes and a fault in the middle, to pin down which
// entries are applied before the loader stops.
TEST(market_files, a_server_takes_in_shareholder_and_financials_files_up_to_a_fault)
{
    world server(true);
    q_market_data data(server.module.market(stock).get());
    const std::string sys = server.tree.market_sys(stock);

    // Shareholders: kinds 1 and 2 of known codes are taken; other kinds and codes are skipped;
    // a cut entry ends the file with the entries before it applied.
    qen::binwriter holders;
    holders.write(uint32_t{7});
    holders.write(uint32_t{5});
    // In order: a main record, a circulating record, an unknown code, an unused kind, and a valid
    // entry that the cut below damages.
    const struct { const char* code; uint8_t kind; uint64_t key; } entries[] = {
        {"000001", 1, 11}, {"000001", 2, 12}, {"777777", 1, 13}, {"000002", 3, 14}, {"000002", 2, 15}};
    for (const auto& e : entries) {
        holders.write(e.code);
        holders.write(e.kind);
        holders.write(shareholder_bytes(e.key, 20231231).data(), 45);
    }
    const std::string whole(reinterpret_cast<const char*>(holders.buffer()), holders.len());
    // Dropping 20 bytes leaves 25 of the last 45-byte record. That entry is lost and the load
    // gives 109, so the circulating list of 000002 stays empty.
    quote_fixture::write_text(sys + "/StkHolder_01.bin", whole.substr(0, whole.size() - 20));
    EXPECT_EQ(data.load_shareholder(), 109);
    std::vector<shareholder_info_t> main, cir;
    server.symbol()->get_main_sharedholder(main);
    server.symbol()->get_cir_sharedholder(cir);
    ASSERT_EQ(main.size(), 1u);
    ASSERT_EQ(cir.size(), 1u);
    EXPECT_EQ(uint64_t{cir[0].key}, 12u);
    server.symbol("000002")->get_cir_sharedholder(cir);
    EXPECT_TRUE(cir.empty());

    // Financials: runs of one code each go to their symbol, the last record a run of its own;
    // a record without a code ends the walk with 115, the runs before it applied.
    dm_rec_info list;
    // One layout serves all the symbols in the file, with item 14 telling the records apart.
    list.append(std::vector<unsigned short>{14, 102, 265, 270});
    // Each call overwrites the file of the one before. A failed assertion inside the lambda only
    // leaves the lambda, not the test.
    auto financials = [&](const std::vector<std::string>& codes) {
        recordset rs = empty_over(list, static_cast<uint32_t>(codes.size()));
        rs.set_reccount(static_cast<uint32_t>(codes.size()));
        for (int i = 0; i < static_cast<int>(codes.size()); ++i) {
            rs.set_record_blank(i);
            rs.get_field(i, rs.get_fieldinfo_pos(14)).set(codes[i]);
            set_date(rs, i, 102, xdate(20230331 + 100 * static_cast<uint32_t>(i)));
        }
        ASSERT_TRUE(rs.save((sys + "/Qua_Fin_01.rs").c_str()));
    };
    // Gives the number of financial records held, or -1 when the symbol cannot supply them, which
    // keeps an error apart from an empty set.
    auto held = [&](const char* code) {
        recordset out;
        return server.symbol(code)->get_qua_fin_recordset(out) == 0 ? static_cast<int>(out.get_reccount()) : -1;
    };
    // Three runs: two records for 000001, one for an unknown code, one for 000002. The unknown
    // code is passed over without spoiling the result 0.
    financials({"000001", "000001", "777777", "000002"});
    EXPECT_EQ(data.load_qua_fin(), 0);
    EXPECT_EQ(held("000001"), 2);
    EXPECT_EQ(held("000002"), 1);
    financials({"000002", "000002", "", "000001"});
    EXPECT_EQ(data.load_qua_fin(), 115);
    // The new run replaces the single record held before; appending would have made three.
    EXPECT_EQ(held("000002"), 2);
    EXPECT_EQ(held("000001"), 2);  // not reached: as before

    // A client takes neither file in.
    world client;
    q_market_data mine(client.module.market(stock).get());
    EXPECT_EQ(mine.load_shareholder(), 2);
    EXPECT_EQ(mine.load_qua_fin(), 2);
}

// Plays two exchanges between a client and a server: the recent trade days, compared by checksum,
// and the static snapshot with its possible answers.
TEST(market_files, static_snapshot_and_recent_days_exchanges)
{
    world client;
    world server(true);
    const auto days = trading_days(xdate(20240102), 5);
    write_file(server, 101, day_bars(*server.symbol()->get_his_daily_rec_info(), days));
    q_market_data mine(client.module.market(stock).get());
    q_market_data theirs(server.module.market(stock).get());
    // The server has to build its recent-days file from the day bars first, or it would have
    // nothing to send.
    ASSERT_EQ(theirs.make_lately_days(), 0);

    // Recent trade days: sent while the copies differ, then answered as current.
    lately_days_request_pkt2 req;
    ASSERT_EQ(mine.request_lately_days(req), 0);
    EXPECT_EQ(req.crc, 0u);
    lately_days_response_pkt2 resp;
    ASSERT_EQ(theirs.recv_lately_days_request(req, resp), 0);
    EXPECT_EQ(resp.flag, 0);
    ASSERT_EQ(mine.recv_lately_days_recovery(resp), 0);
    std::vector<xdate> got;
    client.module.market(stock)->update_market_status(stock, xdate(20240109), qen::xtime(100000), 2);
    client.symbol()->get_lately_days(6, got);
    // Five listed days and the trade date after them make six.
    EXPECT_EQ(got.size(), 6u);
    EXPECT_EQ(got.front(), days[0]);
    // The client now sends the checksum of the copy it applied. The server finds it equal and
    // answers with flag 1 and no data, which the client takes as success.
    ASSERT_EQ(mine.request_lately_days(req), 0);
    ASSERT_EQ(theirs.recv_lately_days_request(req, resp = lately_days_response_pkt2()), 0);
    EXPECT_EQ(resp.flag, 1);
    EXPECT_EQ(resp.data.size(), 0u);
    EXPECT_EQ(mine.recv_lately_days_recovery(resp), 0);
    resp.flag = 0x80;
    EXPECT_EQ(mine.recv_lately_days_recovery(resp), 100);
    lately_days_request_pkt2 asked;
    EXPECT_EQ(mine.recv_lately_days_request(asked, resp), 107);  // a client answers nothing

    // Static snapshots: every answer raises 1105, applied only when a table was stored.
    client.module.take_events();
    // Flag 1 means the client's table is current, and 0x80 is a refusal reported as 100. Flag 0
    // promises a table, so an empty one gives 114, and only the last answer is applied. All four
    // raise exactly one event, so whoever waits for the answer hears of it either way.
    const struct { uint8_t flag; bool records; dmresult_t result; uint8_t applied; } answers[] = {
        {1, false, 0, 0}, {0x80, false, 100, 0}, {0, false, 114, 0}, {0, true, 0, 1}};
    for (const auto& a : answers) {
        sta_memory_response_pkt2 answer;
        answer.market = stock;
        answer.flag = a.flag;
        if (a.records) {
            answer.rs = empty_over(*client.symbol()->get_static_memory_rec_info(), 1);
            answer.rs.set_reccount(1);
            answer.rs.set_record_blank(0);
            answer.rs.get_field(0, answer.rs.get_fieldinfo_pos(2)).set(std::string(code));
        }
        EXPECT_EQ(mine.recv_sta_memory_recovery(answer), a.result) << int(a.flag);
        const auto events = client.module.take_events();
        ASSERT_EQ(events.size(), 1u) << int(a.flag);
        EXPECT_EQ(event_as<dm_evt_sta_memory_recovery>(events[0]).applied, a.applied) << int(a.flag);
    }
    sta_memory_request_pkt2 statics;
    ASSERT_EQ(mine.request_static_memory(statics), 0);
    // The next request describes the table just stored: one record and its checksum, now no longer
    // zero.
    EXPECT_EQ(statics.count, 1u);
    EXPECT_NE(statics.crc, 0u);
}

// Follows stock.xdr from server to client and back to "current", then tries the kinds that are
// missing, refused or outside this exchange.
TEST(market_files, downloads_by_kind)
{
    world client;
    world server(true);
    const std::string xdr = xdr_record(1, 20230601, 1000, 0, 0, 0);
    quote_fixture::write_text(server.tree.market_sys(stock) + "/stock.xdr", xdr);
    q_market_data mine(client.module.market(stock).get());
    q_market_data theirs(server.module.market(stock).get());

    download_file_request_pkt1 req;
    req.kind = q_file_kind::xdr;
    req.market = stock;
    ASSERT_EQ(mine.request_download_file(req), 0);
    // The request works the file name out from the kind, and the zero checksum says that there is
    // no local copy.
    EXPECT_EQ(req.name, "stock.xdr");
    EXPECT_EQ(req.crc, 0u);
    download_file_response_pkt1 resp;
    ASSERT_EQ(theirs.recv_download_file_request(req, resp), 0);
    ASSERT_EQ(resp.result, 0);
    resp.name = "../../../etc/evil";  // the name is the kind's, whatever the peer says
    // Taking the file in both writes it and applies it: the symbol has its event below without a
    // separate load call.
    ASSERT_EQ(mine.recv_download_file_recovery(resp), 0);
    EXPECT_TRUE(file_bytes(client.tree.market_sys(stock) + "/stock.xdr") == xdr);
    xdr_list events;
    client.symbol()->get_dividen_info(events);
    EXPECT_EQ(events.size(), 1u);

    // The same copy is current; a copy of the same checksum but another size is not.
    ASSERT_EQ(mine.request_download_file(req), 0);
    EXPECT_EQ(req.mode, 3);
    ASSERT_EQ(theirs.recv_download_file_request(req, resp = download_file_response_pkt1()), 0);
    EXPECT_EQ(resp.result, 1);
    EXPECT_EQ(resp.content.size(), 0u);
    // The checksum still matches but the size no longer does, and the server compares both, so it
    // sends the file again.
    req.size += 1;
    ASSERT_EQ(theirs.recv_download_file_request(req, resp = download_file_response_pkt1()), 0);
    EXPECT_EQ(resp.result, 0);

    download_file_request_pkt1 shr;
    shr.kind = q_file_kind::shr_stru;
    ASSERT_EQ(theirs.recv_download_file_request(shr, resp = download_file_response_pkt1()), 0);
    // The server has no such file and says so with 17, which the client reports as 100.
    EXPECT_EQ(resp.result, 17);
    EXPECT_EQ(mine.recv_download_file_recovery(resp), 100);

    download_file_response_pkt1 holders;
    holders.kind = q_file_kind::shareholders;
    holders.content = qen::binbuffer(8);
    // A client stores the shareholder file but does not apply it, so the result is 107 although
    // the file is there afterwards.
    EXPECT_EQ(mine.recv_download_file_recovery(holders), 107);
    EXPECT_TRUE(std::filesystem::exists(client.tree.market_sys(stock) + "/StkHolder_01.bin"));
    download_file_request_pkt1 config;
    config.kind = q_file_kind::config;
    // The configuration kind is not exchanged through a market's data: asking for it and answering
    // for it both give 107.
    EXPECT_EQ(mine.request_download_file(config), 107);
    EXPECT_EQ(mine.recv_download_file_request(config, resp), 107);
}

}  // namespace
