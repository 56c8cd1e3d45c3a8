/*
 * Checks three small option files in which a user file is laid over a system file, each by its own
 * rule. In MinConfig a user file with a CONFIG root decides both fields, in Private a value the
 * user file lacks keeps its system setting, and in DBMatrix a user section replaces the whole list
 * of that name. A user file that is cut off or has another root is ignored by all three. The tests
 * write the files, call Load and compare the public fields.
 */
#include "app/config/dbmatrix_config.h"
#include "app/config/min_config.h"
#include "app/config/private_config.h"

#include "base/common/xstr.h"
#include "tests/app/config/config_fixture.h"

#include <gtest/gtest.h>

namespace {

std::string config_doc(const std::string& body) { return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<CONFIG>" + body + "</CONFIG>\n"; }

std::string gbk(const char* utf8) { return XStr::UTF82GBK(utf8); }

}  // namespace

TEST(MinConfigTest, AUserFileWithConfigSetsBothFields) {
    struct Case {
        const char* what;
        std::string sys, user;
        int32_t fill, volume;
    };
    // The defaults are 1 and 0, and the system file sets the fill mode to 2. A user file with just
    // the volume brings the fill mode back to 1, not to 2, because the missing field falls to its
    // default. Text that is no whole number does the same: 1.5 gives 0 and is not cut to 1.
    const Case cases[] = {
        {"no files", "", "", 1, 0},
        {"system file only", fixture_docs::min_config_sys(), "", 2, 0},
        {"user file with one field", fixture_docs::min_config_sys(), fixture_docs::min_config_user(), 1, 1},
        {"user CONFIG empty", fixture_docs::min_config_sys(), config_doc(""), 1, 0},
        {"not numbers", "", config_doc("<PriceFillMode>x</PriceFillMode><ColorVolume>1.5</ColorVolume>"), 1, 0},
        {"user file without CONFIG", fixture_docs::min_config_sys(), fixture_docs::with_root(fixture_docs::min_config_user(), "MIN"), 2, 0},
        {"truncated user file", fixture_docs::min_config_sys(), fixture_docs::truncated(fixture_docs::min_config_user()), 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        config_fixture tree;
        if (!c.sys.empty()) tree.write_sys("MinConfig.xml", c.sys);
        if (!c.user.empty()) tree.write_user("MinConfig.xml", c.user);
        CMinConfig config;
        config.Load();
        EXPECT_EQ(config.PriceFillMode, c.fill);
        EXPECT_EQ(config.ColorVolume, c.volume);
    }
}

TEST(MinConfigTest, SaveWritesBothFieldsToTheUserFile) {
    config_fixture tree;
    tree.write_sys("MinConfig.xml", fixture_docs::min_config_sys());
    // Save is called without Load, so the file must follow from the two fields alone.
    CMinConfig config;
    config.PriceFillMode = 2;
    config.ColorVolume = -3;
    ASSERT_TRUE(config.Save());
    // The comparison is exact and covers the declaration, tabs, line ends and field order; a
    // change of the writer's layout shows up here.
    EXPECT_EQ(read_file(tree.user_path("MinConfig.xml")),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<CONFIG>\n\t<PriceFillMode>2</PriceFillMode>\n\t<ColorVolume>-3</ColorVolume>\n</CONFIG>\n");
    CMinConfig back;
    back.Load();
    EXPECT_EQ(back.PriceFillMode, 2);
    EXPECT_EQ(back.ColorVolume, -3);
}

TEST(PrivateConfigTest, ShowConsoleIsReadOnlyWhereTheFileHasIt) {
    struct Case {
        const char* what;
        std::string user;
        int32_t show;
    };
    // An element with unreadable text and a missing element are different cases: "on" gives 0,
    // while a file without ShowConsole leaves the system value 1.
    const Case cases[] = {
        {"system value", "", 1},
        {"user value", config_doc("<ShowConsole>-2</ShowConsole>"), -2},
        {"not a number", config_doc("<ShowConsole>on</ShowConsole>"), 0},
        {"CONFIG without it", config_doc("<Other>5</Other>"), 1},
        {"no CONFIG", "<PRIVATE><ShowConsole>0</ShowConsole></PRIVATE>", 1},
        {"truncated", fixture_docs::truncated(config_doc("<ShowConsole>0</ShowConsole>")), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        config_fixture tree;
        tree.write_sys("Private.xml", fixture_docs::private_sys());
        if (!c.user.empty()) tree.write_user("Private.xml", c.user);
        CPrivateConfig config;
        config.Load();
        EXPECT_EQ(config.ShowConsole, c.show);
    }
}

TEST(DBMatrixConfigTest, UserSectionsReplaceWholeLists) {
    config_fixture tree;
    tree.write_all();
    CDBMatrixConfig config;
    config.Load();
    EXPECT_EQ(config.StrokeItems, (std::vector<MatrixItem>{{1, gbk("向上笔"), gbk("向上笔延续")}, {2, gbk("向下笔"), gbk("向下笔延续")}}));
    // Items of the same name stay side by side in file order, and an item may have value 0 and no
    // name.
    EXPECT_EQ(config.FractalItems, (std::vector<MatrixItem>{{11, gbk("底分型"), gbk("底")}, {12, gbk("底分型"), gbk("第二个同名")}, {0, "", ""}}));
    struct Case {
        const char* name;
        int32_t value;
    };
    // Two items share the first name and the earlier one wins, so the result is 11 and not 12. An
    // unknown name gives 0, which a caller cannot tell from an item whose value is 0.
    for (const Case c : {Case{"底分型", 11}, Case{"顶分型", 0}, Case{"", 0}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CDBMatrixConfig::FindValue(config.FractalItems, gbk(c.name)), c.value);
    }
}

TEST(DBMatrixConfigTest, EmptyAndBrokenUserFiles) {
    struct Case {
        const char* what;
        std::string user;
        size_t strokes, fractals;
        int32_t first_stroke;
    };
    // An empty section is still a section: it clears the two system strokes, while the fractal
    // list, which the file does not mention, keeps its one item. A bad val keeps the item and sets
    // the value to 0.
    const Case cases[] = {
        {"empty stroke section", config_doc("<SingItemsBI/>"), 0, 1, 0},
        {"bad value", config_doc(R"(<SingItemsBI><Item val="x" name="甲"/></SingItemsBI>)"), 1, 1, 0},
        {"no CONFIG", fixture_docs::with_root(fixture_docs::dbmatrix_user(), "MATRIX"), 2, 1, 1},
        {"truncated", fixture_docs::truncated(fixture_docs::dbmatrix_user()), 2, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        config_fixture tree;
        tree.write_sys("DBMatrix.xml", fixture_docs::dbmatrix_sys());
        tree.write_user("DBMatrix.xml", c.user);
        CDBMatrixConfig config;
        config.Load();
        EXPECT_EQ(config.StrokeItems.size(), c.strokes);
        EXPECT_EQ(config.FractalItems.size(), c.fractals);
        // An empty list has no first element to look at, so the 0 given in that case is not
        // compared.
        if (!config.StrokeItems.empty()) {
            EXPECT_EQ(config.StrokeItems[0].val, c.first_stroke);
        }
    }
}
