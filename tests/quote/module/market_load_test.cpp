// A market loaded from the fixture tree: names, times, field lists, sections and symbols, and
// the configuration cases that decide what is kept.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/codec/dm_rec_info.h"
#include "quote/module/q_section.h"
#include "quote_test_support.h"

namespace {

using quote_fixture::installation;

// Takes the spec by value, so a caller's own edited copy stays usable after the call. Settings of
// the installation other than the market list keep their defaults.
installation one_market(quote_fixture::market_spec market)
{
    installation inst;
    inst.markets = {std::move(market)};
    return inst;
}

// Keeps the order in which the market hands the codes out. The tests compare whole vectors, so
// that order is checked too: 399001 is expected before 000001, which a sort by code would not
// give.
std::vector<std::string> codes_of(const q_market& market)
{
    std::vector<std::string> codes;
    market.get_symbol_codes(codes);
    return codes;
}

// Gives the item numbers in stored order. A null list and a list without fields both give an empty
// vector, so a check that must tell them apart has to look at the pointer as well.
std::vector<uint16_t> items_of(const std::shared_ptr<const dm_rec_info>& info)
{
    std::vector<uint16_t> items;
    for (int i = 0; info && i < info->fieldinfo_count(); ++i)
        items.push_back(info->get_fieldinfo()[i].itemno);
    return items;
}

TEST(module_paths, main_path_builds_the_folder_tree)
{
    quote_tree tree;
    recording_module module;
    module.set_main_path(tree.root());
    // No market has been added at this point, so these folders must come from set_main_path alone.
    for (const char* folder : {"Log", "Sys", "Dat", "Dat/His", "Dat/LongHis", "Dat/Mem", "Dat/Tmk", "Dat/Min",
                               "Dat/Tick", "Dat/F10", "Dat/Ta", "Dat/Ta/His", "Dat/Ta/Tmk", "Dat/Ta/Sig"})
        EXPECT_TRUE(std::filesystem::is_directory(tree.root() + "/" + folder)) << folder;
    EXPECT_EQ(module.get_ta_signal_path(), tree.root() + "/Dat/Ta/Sig");
    EXPECT_EQ(module.get_market_sys_path(1), "");  // not added

    // The same module is filled now, so the answers below differ from the empty path above because
    // of the load.
    load_installation(module, tree, one_market(quote_fixture::stock_market()));
    EXPECT_EQ(module.get_market_sys_path(1), tree.root() + "/Sys/01");
    EXPECT_EQ(module.get_market_his_path(1, 101), tree.root() + "/Dat/His/01/D");
    // 101 maps to the folder D, but 104 has no folder of its own: the result stops at the market
    // folder and keeps the trailing slash.
    EXPECT_EQ(module.get_market_his_path(1, 104), tree.root() + "/Dat/His/01/");
    EXPECT_EQ(module.get_market_ta_his_path(1, 3), tree.root() + "/Dat/Ta/His/01/15");
    for (const char* folder : {"Dat/His/01/5S", "Dat/LongHis/01/W", "Dat/Mem/01", "Dat/Tick/01", "Dat/F10/01",
                               "Dat/Ta/His/01/60", "Dat/Ta/Tmk/01"})
        EXPECT_TRUE(std::filesystem::is_directory(tree.root() + "/" + folder)) << folder;
}

TEST(market_load, names_times_and_field_lists)
{
    quote_tree tree;
    recording_module module;
    load_installation(module, tree, quote_fixture::three_markets());
    std::vector<uint8_t> markets;
    module.get_all_markets(markets);
    // Numbers are expected in ascending order; 0x10 is market 16.
    EXPECT_EQ(markets, (std::vector<uint8_t>{1, 5, 0x10}));
    EXPECT_EQ(module.get_market_short_name(5), "SF");

    const auto stock = module.market(1);
    EXPECT_EQ(stock->get_ex_name(), "Shenzhen");
    // Times are packed as hhmmss, so 151500 is 15:15:00.
    EXPECT_EQ(stock->get_market_time().close_market.get_time(), 151500u);
    EXPECT_EQ(stock->get_sessions().size(), 2u);
    EXPECT_TRUE(stock->is_auction_time(qen::xtime(92500)));
    // One minute past the true case above: 9:25:00 is still in the morning auction and 9:26:00 is
    // not. The 14:57:00 check shows that a second window exists before the close.
    EXPECT_FALSE(stock->is_auction_time(qen::xtime(92600)));
    EXPECT_TRUE(stock->is_auction_time(qen::xtime(145700)));
    EXPECT_EQ(stock->get_history_cache_count(), 480u);  // a client's default
    EXPECT_EQ(stock->get_history_save_count(2), 6000u);
    EXPECT_EQ(stock->get_history_save_count(102), 0u);
    EXPECT_EQ(stock->get_history_save_count(201), 4000u);
    // A section id holds the market in its high byte and the section in its low byte: 257 is
    // 0x0101, 258 is 0x0102 and 259 is 0x0103, all in market 1.
    EXPECT_EQ(stock->get_section_filter(), (std::set<uint16_t>{257, 258, 259}));
    EXPECT_EQ(stock->get_other_section_time().close_market.get_time(), 153000u);

    // Every one of the 25 lists is there; index symbols get the "_I" variants.
    for (int list = 0; list < static_cast<int>(q_rec_list::count); ++list) {
        // The enumerator count serves as the end of the loop, so a list added before it is covered
        // without a change here.
        const auto info = stock->get_rec_info(static_cast<q_rec_list>(list));
        ASSERT_TRUE(info && !info->empty()) << list;
    }
    EXPECT_EQ(items_of(stock->get_ta_tmk_rec_info()), (std::vector<uint16_t>{101, 7000, 7001, 7025}));
    const auto index = module.symbol(1, "399001");
    const auto stock_symbol = module.symbol(1, "000001");
    EXPECT_EQ(index->get_price_itemno(), 229);
    EXPECT_EQ(stock_symbol->get_price_itemno(), 103);
    // These comparisons are of shared pointers: a symbol must hand out the very list object its
    // market owns, not an equal copy.
    EXPECT_EQ(index->get_tick_rec_info(), stock->get_tick_i_rec_info());
    EXPECT_EQ(stock_symbol->get_tick_rec_info(), stock->get_tick_rec_info());
    // An index has no such list at all, so callers must expect null here and not an empty list.
    EXPECT_EQ(index->get_shr_stru_rec_info(), nullptr);
    EXPECT_EQ(stock_symbol->get_history_rec_info(101), stock->get_his_daily_rec_info());
    // 2005 is answered with the list for multiple days, while 101 and 201 have the daily and the
    // minute list.
    EXPECT_EQ(stock_symbol->get_history_rec_info(2005), stock->get_his_mult_days_rec_info());
    EXPECT_EQ(stock_symbol->get_history_rec_info(201), stock->get_his_minute_rec_info());
    EXPECT_FALSE(stock_symbol->need_request_memory_itemno(2));
    EXPECT_FALSE(stock_symbol->need_request_memory_itemno(106));  // in the static list
    EXPECT_TRUE(stock_symbol->need_request_memory_itemno(103));
}

TEST(market_load, sections_come_from_the_table_and_the_time_files)
{
    quote_tree tree;
    recording_module module;
    load_installation(module, tree, quote_fixture::three_markets());
    const auto stock = module.market(1);
    std::vector<section_t> sections;
    stock->get_section_vector(sections);
    // Fatal, because the lines below index into the vector.
    ASSERT_EQ(sections.size(), 4u);
    EXPECT_EQ(sections[1].name, "Main board");
    EXPECT_EQ(sections[1].vol_unit, 100);  // 0 in the table
    EXPECT_EQ(sections[1].auction, 1);
    EXPECT_EQ(stock->get_section_main_symbol(0x0102), (symbol_info{1, "000001"}));
    // An unknown section of a loaded market still gives the market number, with an empty code.
    EXPECT_EQ(stock->get_section_main_symbol(0x0177), (symbol_info{1, ""}));

    std::shared_ptr<q_section> bonds;
    ASSERT_TRUE(stock->get_section(0x0103, bonds));
    // Section 0x0103 closes at 15:30:00, not at the market's own 15:15:00, and its last trading
    // period has to end at the same time.
    EXPECT_EQ(bonds->day_times.close_market.get_time(), 153000u);  // other-section times
    EXPECT_EQ(bonds->periods.back().second.get_time(), 153000u);

    const auto futures = module.market(5);
    std::shared_ptr<q_section> index_futures;
    ASSERT_TRUE(futures->get_section(0x0502, index_futures));
    EXPECT_EQ(index_futures->day_times.pre_open.get_time(), 92500u);  // SectionConfig id 1
    EXPECT_EQ(index_futures->periods.size(), 2u);
    std::vector<symbol_info> list;
    futures->get_futures_index_vector(list);
    EXPECT_EQ(list, (std::vector<symbol_info>{{5, "CUL9"}, {5, "IFL9"}}));
    // The vector is reused, and rows left from the first read would break the exact comparison
    // below.
    list.clear();
    futures->get_continuous_symbol_vector(list);
    EXPECT_EQ(list, (std::vector<symbol_info>{{5, "CUL8"}}));
}

TEST(market_load, symbol_table_keeps_only_sound_records)
{
    quote_tree tree;
    recording_module module;
    load_installation(module, tree, quote_fixture::three_markets());
    const auto stock = module.market(1);
    // Skipped: the second "000001", a section outside SECID_LIMIT, an unknown section, and
    // codes that would leave their folder.
    EXPECT_EQ(codes_of(*stock), (std::vector<std::string>{"399001", "399006", "000001", "000002", "112001"}));
    const auto bank = module.symbol(1, "000001");
    EXPECT_EQ(bank->get_name(), "Polan Bank");
    EXPECT_EQ(bank->get_chi_spel(), "PLYH");
    EXPECT_EQ(bank->get_vol_unit(), 100);
    EXPECT_EQ(bank->get_auction(), 1);
    EXPECT_EQ(module.symbol(1, "112001")->get_price_digit(), 3);
    EXPECT_EQ(module.symbol(1, "112001")->get_status(), 2);
    EXPECT_EQ(bank->get_ta_his(), 1);  // TAHisSymbol
    EXPECT_EQ(module.symbol(1, "000002")->get_ta_his(), 0);

    std::vector<symbol_info> list;
    // The argument 2 selects by status: 112001 is the symbol whose status was read as 2 above.
    stock->get_symbol_vector(list, 2);
    EXPECT_EQ(list, (std::vector<symbol_info>{{1, "112001"}}));
    list.clear();
    stock->get_section_symbol_vector(list, 0x0101, 0xFF);
    EXPECT_EQ(list.size(), 2u);

    std::shared_ptr<q_symbol> main;
    EXPECT_TRUE(module.get_market_main_index(1, main));
    EXPECT_EQ(main->get_code(), "399001");
    EXPECT_FALSE(module.get_market_main_index(5, main));
    EXPECT_TRUE(module.support_index_count({1, "399001"}));
    // Support needs an index symbol that is also listed: 399006 fails on the list, and the stock
    // 000001 is refused as well.
    EXPECT_FALSE(module.support_index_count({1, "399006"}));  // not in INDEX_COUNT
    EXPECT_FALSE(module.support_index_count({1, "000001"}));
}

TEST(market_load, item_codes_of_the_table_can_come_from_the_long_items)
{
    // A table with items 14 and 15 in place of 2 and 3.
    quote_tree tree;
    auto market = quote_fixture::stock_market();
    // Writes the complete standard tree first; its symbol table is then overwritten below, before
    // add_market reads it.
    quote_fixture::write_installation(tree.root(), one_market(market));
    dm_rec_info info;
    info.append(std::vector<unsigned short>{14, 15, 4});
    qen::rs::recordset table(info.fieldinfo_count(), info.get_fieldinfo(), 1);
    table.set_reccount(1);
    table.get_record(0).get_field_by_item(14).set(std::string("000009"));
    table.get_record(0).get_field_by_item(15).set(std::string("Long name"));
    // Section 0x0102 is 258, which the standard SECID_LIMIT admits, so the record is not dropped
    // for its section.
    table.get_record(0).get_field_by_item(4).set(uint16_t{0x0102});
    // Fatal, because after a failed save the standard table could still be on disk and the checks
    // would run against the wrong records.
    ASSERT_TRUE(table.save((tree.market_sys(1) + "/SymTable.rs").c_str()));
    recording_module module;
    module.set_main_path(tree.root());
    module.add_market(1);
    EXPECT_EQ(codes_of(*module.market(1)), (std::vector<std::string>{"000009"}));
    EXPECT_EQ(module.symbol(1, "000009")->get_status(), 1);  // no item 13
}

TEST(market_config, cases_that_decide_what_is_read)
{
    // Each case changes the standard spec before it is written and inspects the market after the
    // load. Plain function pointers suffice because the lambdas capture nothing and return void.
    struct config_case {
        const char* name;
        void (*edit)(quote_fixture::market_spec&);
        void (*check)(const q_market&);
    };
    const config_case cases[] = {
        {"a gap in the session numbers ends the list",
         [](quote_fixture::market_spec& m) { m.sessions = {{93000, 113000}}; },
         [](const q_market& m) { EXPECT_EQ(m.get_sessions().size(), 1u); }},
        {"number lists skip separators, zeros and values whose low bits are zero",
         [](quote_fixture::market_spec& m) {
             // The doubled comma and the mix of commas and blanks add no entries, and 0 is
             // dropped, which leaves 257, 258 and 259.
             m.secid_limit = "257, 258,,0 259";
             // 65536 is 0x10000, so its low 16 bits are zero and it is dropped like the 0; x is no
             // number. What remains is 102, 257, 259, in the written order.
             m.item_lists[4].second = "102,0,65536, 257 ,x,259";
         },
         [](const q_market& m) {
             EXPECT_EQ(m.get_section_filter(), (std::set<uint16_t>{257, 258, 259}));
             EXPECT_EQ(items_of(m.get_shr_stru_rec_info()), (std::vector<uint16_t>{102, 257, 259}));
         }},
        {"an empty SECID_LIMIT filters nothing",
         [](quote_fixture::market_spec& m) { m.secid_limit = ""; },
         [](const q_market& m) { EXPECT_EQ(m.get_symbol_count(), 6u); }},
        {"an analysis history list without 102 is also the bar list",
         [](quote_fixture::market_spec& m) { m.item_lists[21].second = "101,7000"; },
         [](const q_market& m) { EXPECT_EQ(items_of(m.get_ta_tmk_rec_info()), items_of(m.get_ta_his_rec_info())); }},
    };
    // Tree, spec and module are new in each round, so an edit cannot leak into the next case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        quote_tree tree;
        auto market = quote_fixture::stock_market();
        c.edit(market);
        recording_module module;
        load_installation(module, tree, one_market(market));
        c.check(*module.market(1));
    }
}

TEST(market_config, times_written_with_a_colon_are_not_numbers)
{
    quote_tree tree;
    quote_fixture::write_installation(tree.root(), one_market(quote_fixture::stock_market()));
    const std::string path = tree.market_sys(1) + "/Config_01.xml";
    std::string xml = quote_fixture::config_xml(quote_fixture::stock_market());
    // The 12 characters replaced are exactly open="93000" with its quotes. If the text were not
    // found, replace would throw, so the test cannot pass on an unchanged file.
    xml.replace(xml.find("open=\"93000\""), 12, "open=\"9:30\"");
    quote_fixture::write_text(path, xml);
    recording_module module;
    module.set_main_path(tree.root());
    module.add_market(1);
    // The bad value leaves this one time empty; the market itself is still loaded.
    EXPECT_TRUE(module.market(1)->get_market_time().open.isempty());
}

TEST(market_config, a_market_without_a_readable_configuration_stays_empty)
{
    // Null stands for a deleted file. The others are a truncated document, a wrong root element
    // and a well-formed CONFIG that lacks most of its content.
    const char* configs[] = {nullptr, "<CONFIG><NAME", "<OTHER/>",
                             "<CONFIG><NAME short_name=\"X\"/><INDEX_COUNT/></CONFIG>"};
    for (const char* config : configs) {
        quote_tree tree;
        quote_fixture::write_installation(tree.root(), one_market(quote_fixture::stock_market()));
        const std::string path = tree.market_sys(1) + "/Config_01.xml";
        if (config)
            quote_fixture::write_text(path, config);
        else
            std::filesystem::remove(path);
        recording_module module;
        module.set_main_path(tree.root());
        // Adding succeeds even then, so a true result does not prove that the market has data.
        ASSERT_TRUE(module.add_market(1));
        const auto market = module.market(1);
        // Loading once more by hand brings out the result code, which the bool of add_market does
        // not carry.
        EXPECT_EQ(market->load_config(), q_result::bad_file);
        // The symbol table on disk is intact, yet it must not be used without a configuration.
        EXPECT_EQ(market->get_symbol_count(), 0u);
    }
}

TEST(market_load, adding_a_market_twice_keeps_the_first_load)
{
    quote_tree tree;
    recording_module module;
    load_installation(module, tree, one_market(quote_fixture::stock_market()));
    const auto first = module.market(1);
    // With the table gone, a second load could not find the five symbols expected below.
    std::filesystem::remove(tree.market_sys(1) + "/SymTable.rs");
    // The market stays as loaded, but the profile dictionary is read again on every call.
    quote_fixture::write_text(tree.sys() + "/Profile.bin", quote_fixture::profile_bytes({{42, "later", 7}}, 1));
    EXPECT_TRUE(module.add_market(1));
    EXPECT_EQ(module.market(1), first);
    EXPECT_EQ(first->get_symbol_count(), 5u);
    profile_t profile;
    ASSERT_TRUE(module.get_profile(42, profile));
    EXPECT_EQ(profile.text, "later");
}

TEST(market_load, unload_empties_the_tables_and_keeps_the_status)
{
    quote_tree tree;
    recording_module module;
    load_installation(module, tree, one_market(quote_fixture::stock_market()));
    // This shared pointer keeps the market object alive after stop has removed it from the module,
    // so its emptied state can be inspected.
    const auto market = module.market(1);
    ASSERT_EQ(market->update_market_status(1, qen::xdate(20240105), qen::xtime(100000), 2), 0);
    module.stop();
    EXPECT_FALSE(module.market_exist(1));
    EXPECT_EQ(market->get_symbol_count(), 0u);
    std::shared_ptr<q_section> section;
    EXPECT_FALSE(market->get_section(0x0102, section));
    EXPECT_EQ(market->get_status(), 2);
    // The module can be filled again; the status comes back from its file.
    module.add_market(1);
    // The module is asked again because the pointer held above belongs to the unloaded market.
    EXPECT_EQ(module.market(1)->get_symbol_count(), 5u);
    EXPECT_EQ(module.market(1)->get_trade_date().get_date(), 20240105u);
}

}  // namespace
