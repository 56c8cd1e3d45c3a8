/*
 * Tests two user configuration files, self-defined periods and drawing styles, by writing XML into
 * a temporary tree, loading it, changing the records and loading them again from disk. The period
 * tests fix what happens with missing attributes and with several entries of one name. The style
 * test follows the fallbacks used when a type or an attribute is absent. Both also block writing
 * to show that a failed save is reported.
 */
#include "app/config/self_period_config.h"
#include "app/config/user_draw_config.h"

#include "tests/app/config/config_fixture.h"

#include <gtest/gtest.h>

namespace {

// The name is in GBK while the XML is UTF-8, so finding it by this string proves that loading
// converts the text.
const std::string kFiveDays = "\xce\xe5\xc8\xd5";  // "五日"

}  // namespace

TEST(SelfPeriodConfigTest, FileIsReadFirstNameFirst) {
    config_fixture tree;
    // Of the four entries the second has no name and is dropped. The third, x, has no Times and
    // becomes cycles[1] with 0, and the first and last share a name.
    tree.write_user("SelfPeriod.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                                      "<Cycle Name=\"五日\" Times=\"5\" Base=\"1\" CmdID=\"2005\" HotKey=\"911\"/>"
                                      "<Cycle Times=\"7\" Base=\"0\" CmdID=\"1007\"/>"
                                      "<Cycle Name=\"x\" Base=\"0\" CmdID=\"1000\" HotKey=\"912\"/>"
                                      "<Cycle Name=\"五日\" Times=\"9\" Base=\"1\" CmdID=\"2009\" HotKey=\"913\"/>");
    CSelfPeriodConfig periods;
    ASSERT_TRUE(periods.Load());
    std::vector<SelfPeriod> cycles;
    periods.GetCycles(cycles);
    ASSERT_EQ(cycles.size(), 3u);  // the one without a name is skipped
    EXPECT_EQ(cycles[1].Times, 0);

    SelfPeriod found;
    ASSERT_TRUE(periods.FindByName(kFiveDays, found));
    EXPECT_EQ(found.Times, 5);  // the first of the name

    // The fields are base, times, name, command id and wizard code. An existing name takes over
    // only the first two, so 9999 and 999 are ignored.
    periods.AddOrUpdate({0, 15, kFiveDays, "9999", "999"});
    ASSERT_TRUE(periods.FindByName(kFiveDays, found));
    EXPECT_EQ(found.Base, 0);
    EXPECT_EQ(found.Times, 15);
    EXPECT_EQ(found.CmdID, "2005");  // command id and wizard code stay
    EXPECT_EQ(found.HotKey, "911");

    // Update refuses an unknown name, while AddOrUpdate appends it.
    EXPECT_FALSE(periods.Update({1, 3, "none", "", ""}));
    periods.AddOrUpdate({1, 3, "none", "2003", "914"});
    // Removal takes one entry, the first of the name, which uncovers the one with Times 9.
    periods.RemoveByName(kFiveDays);
    ASSERT_TRUE(periods.FindByName(kFiveDays, found));
    EXPECT_EQ(found.Times, 9);  // the second of the name remains

    ASSERT_TRUE(periods.Save());
    CSelfPeriodConfig loaded;
    ASSERT_TRUE(loaded.Load());
    std::vector<SelfPeriod> saved, reloaded;
    periods.GetCycles(saved);
    loaded.GetCycles(reloaded);
    ASSERT_EQ(reloaded.size(), saved.size());
    // Entries are compared by position, so saving must keep their order as well as their values.
    for (size_t i = 0; i < saved.size(); ++i) {
        EXPECT_EQ(reloaded[i].Name, saved[i].Name);
        EXPECT_EQ(reloaded[i].Times, saved[i].Times);
        EXPECT_EQ(reloaded[i].CmdID, saved[i].CmdID);
        EXPECT_EQ(reloaded[i].HotKey, saved[i].HotKey);
    }
}

TEST(SelfPeriodConfigTest, MissingFileAndFailedSave) {
    config_fixture tree;
    CSelfPeriodConfig periods;
    // A missing file makes Load fail, but the object can still be filled and saved.
    EXPECT_FALSE(periods.Load());
    periods.AddOrUpdate({1, 5, kFiveDays, "2005", "911"});
    ASSERT_TRUE(periods.Save());
    tree.block_user_write("SelfPeriod.xml");
    periods.RemoveByName(kFiveDays);
    EXPECT_FALSE(periods.Save());
    // The failed save left the earlier file in place, so the removed period is still found on
    // disk.
    CSelfPeriodConfig loaded;
    ASSERT_TRUE(loaded.Load());
    SelfPeriod found;
    EXPECT_TRUE(loaded.FindByName(kFiveDays, found));
}

TEST(UserDrawConfigTest, StylesByType) {
    config_fixture tree;
    // Each entry leaves out some attributes. The last has no type and is stored as type 0, the
    // fallback for types without an entry.
    tree.write_user("UserDraw.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                                    "<Draw DrawType=\"3\" LineStyle=\"2\" LineColor=\"255abc\"/>"
                                    "<Draw DrawType=\"4\" LineWidth=\"3\"/>"
                                    "<Draw LineWidth=\"5\"/>");
    CUserDrawConfig draw;
    ASSERT_TRUE(draw.Load());
    struct Case {
        int32_t type;
        int32_t lineStyle, color, width, fontSize;
    };
    // Type 3 has an entry without a width and gets 1, not the fallback's 5: the fallback replaces
    // whole missing entries, not single attributes. The default colour 65535 is 255 + 255 * 256,
    // full red and green. The leading digits of 255abc give 255.
    const Case cases[] = {
        {3, 2, 255, 1, 18},    // leading digits of the colour
        {4, 1, 65535, 3, 18},  // no colour: yellow
        {0, 1, 65535, 5, 18},  // no type: replaces the fallback
        {5, 1, 65535, 5, 18},  // no entry: the fallback
        {27, 0, 65535, 2, 16}, // shares 26
        {28, 1, 65535, 1, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        UserDrawStyle style;
        ASSERT_TRUE(draw.GetStyle(c.type, style));
        EXPECT_EQ(style.LineStyle, c.lineStyle);
        EXPECT_EQ(style.LineColor, c.color);
        EXPECT_EQ(style.LineWidth, c.width);
        EXPECT_EQ(style.FontSize, c.fontSize);
    }

    UserDrawStyle wide;
    wide.LineWidth = 7;
    wide.HorExtend = 1;
    // Types 26 and 27 share one style, so what is set through 27 is read back through 26 after the
    // reload.
    draw.SetStyle(27, wide);
    ASSERT_TRUE(draw.Save());
    CUserDrawConfig loaded;
    ASSERT_TRUE(loaded.Load());
    UserDrawStyle style;
    ASSERT_TRUE(loaded.GetStyle(26, style));
    EXPECT_EQ(style.LineWidth, 7);
    EXPECT_EQ(style.HorExtend, 1);

    tree.block_user_write("UserDraw.xml");
    EXPECT_FALSE(loaded.Save());
}
