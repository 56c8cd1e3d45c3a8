/*
 * Loads the system files from the source tree with the config classes that read them. The files
 * are first copied into the fixture's system directory, because the loaders look there, and each
 * class is then loaded or pointed at its file. Beyond the return values, a few known entries are
 * looked up, so a file that parses but yields nothing also fails.
 */
#include "app/config/config.h"

#include "tests/app/config/config_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

// The installation tree as shipped: every record of it reads its file whole.
TEST(ShippedTreeTest, EveryShippedFileLoads) {
    config_fixture tree;
    const std::filesystem::path shipped = std::filesystem::path(QEN_SOURCE_DIR) / "app/install/Sys";
    for (const auto& file : std::filesystem::directory_iterator(shipped))
        if (file.is_regular_file())  // the images' folder holds no records
            std::filesystem::copy_file(file.path(), tree.sys_path(file.path().filename().string()),
                                   std::filesystem::copy_options::overwrite_existing);

    CSysConfig sys;
    EXPECT_TRUE(sys.Load());
    SysBarItem item;
    EXPECT_TRUE(sys.FindBarItem(4401, item));
    EXPECT_FALSE(sys.ColorSchemes.empty());

    CTAConfig ta;
    EXPECT_TRUE(ta.ReadFile(tree.sys_path("TA.xml")));
    CTAFuncConfig funcs;
    EXPECT_TRUE(funcs.Load());
    TAFuncEntry entry;
    EXPECT_TRUE(funcs.FindFunc("MA", entry));
    CViewListConfig views;
    EXPECT_TRUE(views.Load());
    CYunItemValConfig values;
    EXPECT_TRUE(values.ReadFile(tree.sys_path("YunItemVal.xml")));
    CTacticsSelectConfig tactics;
    EXPECT_TRUE(tactics.ReadFile(tree.sys_path("TacticsSelect.xml")));
    CQuoteListConfig columns;
    EXPECT_TRUE(columns.Load());
    // Each list must hold at least three columns. For the phase-statistics set this is asked just
    // of the kinds below ColumnsCombo.
    for (int type : {ColumnSetQuoteList, ColumnSetTAYun, ColumnSetPhaseStat})
        for (int list = 0; list < ColumnListCount; ++list)
            if (type != ColumnSetPhaseStat || list < ColumnsCombo)
                EXPECT_GT(columns.GetList(type, QuoteColumnListKind(list)).size(), 2u) << type << " " << list;
    CSigNoConfig signals;
    // The result of this Load is not checked; the filled catalogue and the exact watched periods 5
    // and 101 show that the file was read.
    signals.Load();
    std::vector<SigNoItem> catalogue;
    signals.GetSignals(catalogue);
    EXPECT_FALSE(catalogue.empty());
    std::vector<uint16_t> periods;
    signals.GetWatchedPeriods(periods);
    EXPECT_EQ(periods, (std::vector<uint16_t>{5, 101}));
    CStudyThumbConfig thumbs;
    EXPECT_TRUE(thumbs.ReadFile(tree.sys_path("StudyThumb.xml")));
    CVersionConfig version;
    version.Load();
    EXPECT_FALSE(version.GetLocalVer().empty());
}
