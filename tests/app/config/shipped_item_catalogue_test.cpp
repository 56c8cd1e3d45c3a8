#include "app/config/itemno_config.h"
#include "app/config/quote_list_config.h"
#include "data/item_registry.h"

#include "tests/app/config/config_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

// The item catalogue as shipped against the column sets as shipped: every column of a quote list
// has an entry (without one its cells stay empty), and every category offers catalogue items.
TEST(ShippedItemCatalogueTest, EveryShippedColumnAndCategoryItemHasACatalogueEntry) {
    config_fixture tree;
    const std::filesystem::path shipped = std::filesystem::path(QEN_SOURCE_DIR) / "app/install/Sys";
    for (const char* name : {"ItemNo.xml", "ItemNoCategory.xml", "QuoteList.xml", "TAYunList.xml", "PhaseStatList.xml"})
        std::filesystem::copy_file(shipped / name, tree.sys_path(name), std::filesystem::copy_options::overwrite_existing);

    CItemNoConfig items;
    ASSERT_TRUE(items.Load());
    CQuoteListConfig columns;
    ASSERT_TRUE(columns.Load());
    for (int type : {ColumnSetQuoteList, ColumnSetTAYun, ColumnSetPhaseStat})
        for (int list = 0; list < ColumnListCount; ++list)
            for (const QuoteColumn& column : columns.GetList(type, QuoteColumnListKind(list))) {
                // Analysis and cloud columns are numbered at load from the file's own attributes:
                // their texts come from the item, not from the catalogue.
                if (!ItemNoIsDefault(column.ItemNo)) continue;
                EXPECT_NE(items.FindItem(column.ItemNo), nullptr)
                    << "item " << column.ItemNo << " of list " << list << " of column set " << type;
            }

    CItemNoConfig::CategoryMap categories;
    items.GetCategories(categories);
    EXPECT_FALSE(categories.empty());
    for (const auto& [name, entries] : categories) {
        EXPECT_FALSE(entries.empty()) << "an empty category";
        for (const tagITEMCFG& entry : entries) {
            const tagITEMCFG* found = items.FindItem(entry.I);
            ASSERT_NE(found, nullptr) << "item " << entry.I << " of a category";
            EXPECT_EQ(found->N, entry.N) << "item " << entry.I << " is named alike in both files";
        }
    }
}
