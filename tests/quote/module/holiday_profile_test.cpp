// Holidays per region, the profile dictionary from Profile.bin, and the display texts.
#include <gtest/gtest.h>

#include "quote/module/q_holiday.h"
#include "quote_test_support.h"

namespace {

TEST(holidays, each_market_keeps_the_dates_of_its_region)
{
    quote_tree tree;
    recording_module module;
    load_installation(module, tree, quote_fixture::three_markets());
    // The weekend flag goes to is_holiday as its second argument and decides whether a Saturday or
    // Sunday counts as well. For market 1, 6 January 2024 is a holiday with the flag and none
    // without it.
    const struct {
        uint8_t market;
        uint32_t date;
        bool weekend;
        bool holiday;
    } cases[] = {
        {1, 20240101, false, true},  {1, 20240704, false, false}, {1, 20240106, true, true},  // a Saturday
        {1, 20240106, false, false}, {5, 20240212, false, true},  {5, 20240107, true, true},  // a Sunday
        {0x10, 20240704, true, false}, {0x10, 20240106, true, false},  // the overseas market never rests
    };
    for (const auto& c : cases)
        EXPECT_EQ(module.market(c.market)->is_holiday(qen::xdate(c.date), c.weekend), c.holiday)
            << int(c.market) << " " << c.date;
    // The holiday object of the same market does list 4 July 2024, so the false in the table is
    // the market's own answer and not the result of an absent date.
    EXPECT_TRUE(module.market(0x10)->get_holiday()->is_holiday(qen::xdate(20240704), false));
}

TEST(holidays, file_reading_skips_what_it_cannot_use)
{
    quote_tree tree;
    recording_module module;
    quote_fixture::installation inst;
    inst.markets = {quote_fixture::stock_market()};
    quote_fixture::write_installation(tree.root(), inst);
    // Only 20240101 may survive. The rest fail one rule each: abc and 0 are no dates, X is not an
    // H element, one HOLIDAY has no region and another an empty one, and OTHER is not a HOLIDAY.
    // The file replaces the installation's own and is written before the module is given the path.
    quote_fixture::write_text(tree.sys() + "/Holiday.xml",
                              "<CONFIG_V1><HOLIDAY C=\"CN\"><H D=\"20240101\"/><H D=\"abc\"/><H D=\"0\"/><X D=\"20240102\"/>"
                              "</HOLIDAY><HOLIDAY><H D=\"20240103\"/></HOLIDAY><HOLIDAY C=\"\"><H D=\"20240104\"/>"
                              "</HOLIDAY><OTHER C=\"CN\"><H D=\"20240105\"/></OTHER></CONFIG_V1>");
    module.set_main_path(tree.root());
    module.add_market(1);
    std::vector<holiday_t> list;
    module.get_holiday_vector(list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].region, "CN");
    EXPECT_EQ(list[0].date, 20240101u);

    // A malformed file later changes nothing.
    quote_fixture::write_text(tree.sys() + "/Holiday.xml", "<CONFIG_V1><HOLIDAY");
    EXPECT_FALSE(module.load_holiday_file());
    // Reads into the vector that already holds one entry; a size of 1 instead of 2 shows that the
    // call replaces the contents.
    module.get_holiday_vector(list);
    EXPECT_EQ(list.size(), 1u);
    EXPECT_TRUE(module.market(1)->is_holiday(qen::xdate(20240101), false));
}

TEST(profiles, load_keeps_the_records_it_could_read)
{
    using quote_fixture::profile;
    // count is the number written into the head of the file and need not match the records: a head
    // of 3 over two records must still give both. kept lists the keys that a lookup must find.
    const struct {
        const char* name;
        std::vector<profile> records;
        uint32_t count;
        std::vector<uint64_t> kept;
    } cases[] = {
        {"whole file", {{1, "a", 1}, {2, "b", 2}}, 2, {1, 2}},
        {"head counts more records than there are", {{1, "a", 1}, {2, "b", 2}}, 3, {1, 2}},
        {"key 0 and empty texts are skipped", {{0, "zero", 1}, {3, ""}, {4, "d", 4}}, 3, {4}},
        {"a long text", {{5, std::string(300, 'x'), 5}}, 1, {5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new tree and a new module, so no profile of an earlier case can answer
        // a lookup.
        quote_tree tree;
        quote_fixture::installation inst;
        inst.markets = {quote_fixture::stock_market()};
        quote_fixture::write_installation(tree.root(), inst);
        quote_fixture::write_text(tree.sys() + "/Profile.bin", quote_fixture::profile_bytes(c.records, c.count));
        recording_module module;
        module.set_main_path(tree.root());
        module.add_market(1);
        // Keys 0 to 5 cover all keys used in the table, so the loop checks the dropped ones too:
        // in the third case only 4 may be found, while 0 and 3 must fail.
        for (uint64_t key = 0; key < 6; ++key) {
            profile_t p;
            const bool expected = std::find(c.kept.begin(), c.kept.end(), key) != c.kept.end();
            EXPECT_EQ(module.get_profile(key, p), expected) << key;
        }
    }
}

TEST(profiles, added_entries_replace_by_key)
{
    recording_module module;
    module.add_profile({7, "first", 1});
    module.add_profile({7, "second", 2});
    // Key 0 and an empty text are refused for single entries by the same rule as for records from
    // the file.
    module.add_profile({0, "ignored", 3});
    module.add_profile({8, "", 4});
    profile_t p;
    ASSERT_TRUE(module.get_profile(7, p));
    EXPECT_EQ(p.text, "second");
    EXPECT_FALSE(module.get_profile(0, p));
    EXPECT_FALSE(module.get_profile(8, p));
}

TEST(display_texts, analysis_items_and_signal_codes)
{
    // The texts are given as byte escapes, so the comparison does not depend on the encoding of
    // this source. 256 + 13 is 269, whose low byte is 13. A value or item without a text gives an
    // empty string, whereas 6010 and 7500 show the number itself.
    const struct {
        uint16_t item;
        int32_t value;
        const char* text;
    } values[] = {
        {6008, -3, "\xD2\xBB\xC2\xF2"},  {6008, -7, "\xCF\xF2\xC9\xCF"}, {6009, 7, "\xCF\xF2\xCF\xC2"},
        {6008, 0, ""},                   {6008, 256 + 13, "\xD2\xBB\xC2\xF4"},  // the low byte counts
        {6000, 7, ""},                   {6002, -5, "\xC7\xBF\xB5\xD7\xD0\xCE\xB3\xC9"},
        {6004, 2, "\xB6\xA5\xB1\xB3\xC0\xEB"}, {6010, -4, "-4"}, {7500, 42, "42"}, {8001, 42, ""},
    };
    for (const auto& v : values)
        EXPECT_EQ(q_module::get_ta_memory_string(v.item, v.value), v.text) << v.item << " " << v.value;
    EXPECT_EQ(q_module::get_ta_memory_name(6004), "\xB6\xAF\xC1\xA6");
    EXPECT_EQ(q_module::get_ta_memory_name(6005), "");
    // A code with its top bit set, 0x8005, has a text of its own. Codes need not be contiguous: 10
    // has a text and 11 gives an empty string.
    EXPECT_EQ(q_module::get_ta_signal_string(0x8005), "\xBD\xF0\xB2\xE6");
    EXPECT_EQ(q_module::get_ta_signal_string(10), "\xC8\xFD\xC2\xF4");
    EXPECT_EQ(q_module::get_ta_signal_string(11), "");
    EXPECT_EQ(q_module::get_ta_signal_name(4), "");
    EXPECT_EQ(q_module::get_ta_signal_name(8), "\xB7\xD6\xD0\xCD\xB1\xCA\xD6\xD0\xCA\xE0");
}

}  // namespace
