/*
 * Checks the item catalogue that CItemNoConfig loads from ItemNo.xml, along with a hot star list
 * and a set of categories from two further system files. Load comes first; the lookups then return
 * a pointer to an entry, or null for an unknown number. The lists are copied out into containers
 * the caller passes in. Load's result depends on the catalogue: when that fails, the other two
 * come out empty as well, while a broken category file costs only the categories.
 */
#include "app/config/itemno_config.h"

#include "base/common/xstr.h"
#include "tests/app/config/config_fixture.h"

#include <gtest/gtest.h>

namespace {

std::string gbk(const char* utf8) { return XStr::UTF82GBK(utf8); }

// Sets the four common fields and leaves the rest at the struct's own initial values; tests add
// others afterwards.
tagITEMCFG entry(uint16_t i, const char* n, const char* s, uint8_t d) {
    tagITEMCFG e;
    e.I = i;
    e.N = gbk(n);
    e.S = gbk(s);
    e.D = d;
    return e;
}

}  // namespace

TEST(ItemNoConfigTest, CatalogueEntriesAndTheirDefaults) {
    config_fixture tree;
    tree.write_all();
    CItemNoConfig config;
    ASSERT_TRUE(config.Load());

    tagITEMCFG price = entry(103, "现价", "价", 2);
    price.C = 101;
    price.EV0 = 1;
    tagITEMCFG volume = entry(107, "成交量", "成交量", 7);  // S from N, D the symbol's precision
    volume.Div = 1;
    volume.MU = 1;
    volume.C = 5;
    const tagITEMCFG amount = entry(108, "金额", "金额", 1);  // the later of two
    struct Case {
        uint16_t item;
        const tagITEMCFG* expected;
    };
    // If 70000 were cut to 16 bits, it would turn up as item 4464, so that number must find
    // nothing.
    for (const Case c : {Case{103, &price}, Case{107, &volume}, Case{108, &amount}, Case{109, nullptr}, Case{0, nullptr},
                         Case{70000 - 65536, nullptr} /* "I" 70000 is no number of 16 bits */, Case{110, nullptr}}) {
        SCOPED_TRACE(c.item);
        const tagITEMCFG* found = config.FindItem(c.item);
        ASSERT_EQ(found != nullptr, c.expected != nullptr);
        // The assertion above has already matched null against null, so both pointers can be
        // dereferenced here.
        if (found) {
            EXPECT_EQ(*found, *c.expected);
        }
    }
}

TEST(ItemNoConfigTest, DecimalsOutOfRangeTakeTheFileDefault) {
    config_fixture tree;
    // Cut to 8 bits, 300 would become 44 and -1 would become 255. Both must give the file's
    // default instead: 7 in the catalogue and 2 in the hot star file, where a missing D counts the
    // same.
    tree.write_sys("ItemNo.xml", R"(<ITEMNO_V1><ITEM I="1" N="a" D="300"/><ITEM I="2" N="b" D="-1"/><ITEM I="3" N="c" D="6"/></ITEMNO_V1>)");
    tree.write_sys("ItemNoHotStar.xml", R"(<ITEMNO_V1><ITEM I="1" N="a" D="300"/><ITEM I="2" N="b"/></ITEMNO_V1>)");
    CItemNoConfig config;
    ASSERT_TRUE(config.Load());
    EXPECT_EQ(config.FindItem(1)->D, 7);
    EXPECT_EQ(config.FindItem(2)->D, 7);
    EXPECT_EQ(config.FindItem(3)->D, 6);
    EXPECT_EQ(config.FindHotStarItem(1)->D, 2);
    EXPECT_EQ(config.FindHotStarItem(2)->D, 2);
}

TEST(ItemNoConfigTest, HotStarListKeepsFileOrderAndTheIndexTheLaterEntry) {
    config_fixture tree;
    tree.write_all();
    CItemNoConfig config;
    ASSERT_TRUE(config.Load());
    tagITEMCFG first = entry(103, "现价", "价", 2);
    first.MU = 1;
    tagITEMCFG turnover = entry(212, "换手率", "换手率", 3);
    turnover.P = 1;
    const tagITEMCFG later = entry(103, "最新价", "最新价", 2);
    // The entry already held shows that GetHotStarItems appends to the vector and does not clear
    // it.
    std::vector<tagITEMCFG> list = {entry(1, "held", "held", 0)};
    config.GetHotStarItems(list);
    // Item 103 appears twice in the list, while the lookup below yields just the later entry.
    EXPECT_EQ(list, (std::vector<tagITEMCFG>{entry(1, "held", "held", 0), first, turnover, later}));
    ASSERT_NE(config.FindHotStarItem(103), nullptr);
    EXPECT_EQ(*config.FindHotStarItem(103), later);
    EXPECT_EQ(config.FindHotStarItem(107), nullptr);
}

TEST(ItemNoConfigTest, CategoriesHoldNamesOnlyAndALaterCategoryWins) {
    config_fixture tree;
    tree.write_all();
    CItemNoConfig config;
    ASSERT_TRUE(config.Load());
    // The stale key must disappear, since GetCategories replaces the map's content, unlike the
    // list call.
    CItemNoConfig::CategoryMap categories = {{"stale", {}}};
    EXPECT_TRUE(config.GetCategories(categories));
    // Decimals are 0 even for item 103, which has 2 in the catalogue: nothing is filled in from
    // there. A missing short name is again taken from N.
    const CItemNoConfig::CategoryMap expected = {
        {gbk("行情"), {entry(103, "现价", "现价", 0), entry(107, "成交量", "量", 0)}},
        {gbk("财务"), {entry(202, "净资产", "净资产", 0)}},
        {gbk("空"), {}},
    };
    EXPECT_EQ(categories, expected);
}

TEST(ItemNoConfigTest, AFailedCatalogueLeavesEverythingEmpty) {
    struct Case {
        const char* what;
        std::string itemno, category;
        bool loaded, categories;
    };
    const Case cases[] = {
        {"no ItemNo.xml", "", fixture_docs::itemno_category(), false, false},
        {"wrong version", fixture_docs::with_root(fixture_docs::itemno(), "ITEMNO_V2"), fixture_docs::itemno_category(), false, false},
        {"truncated", fixture_docs::truncated(fixture_docs::itemno()), fixture_docs::itemno_category(), false, false},
        {"broken categories", fixture_docs::itemno(), fixture_docs::truncated(fixture_docs::itemno_category()), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        config_fixture tree;
        tree.write_all();
        // An empty text stands for a missing file, so the copy that write_all made has to be
        // removed.
        if (c.itemno.empty())
            std::remove(tree.sys_path("ItemNo.xml").c_str());
        else
            tree.write_sys("ItemNo.xml", c.itemno);
        tree.write_sys("ItemNoCategory.xml", c.category);
        CItemNoConfig config;
        EXPECT_EQ(config.Load(), c.loaded);
        EXPECT_EQ(config.FindItem(103) != nullptr, c.loaded);
        // The hot star file is valid in every case, so a null here comes from the failed catalogue
        // alone.
        EXPECT_EQ(config.FindHotStarItem(212) != nullptr, c.loaded);
        CItemNoConfig::CategoryMap categories;
        config.GetCategories(categories);
        EXPECT_EQ(categories.empty(), !c.categories);
    }
}
