// Loading the records of the column sets, signal catalogue, system file, login record and small
// settings files from the shipped installation tree; saving and loading five column lists of
// 200 columns each.
#include "app/config/quickbar_config.h"
#include "app/config/quote_list_config.h"
#include "app/config/self_period_config.h"
#include "app/config/signo_config.h"
#include "app/config/study_thumb_config.h"
#include "app/config/symbol_mark_config.h"
#include "app/config/sys_config.h"
#include "app/config/ta_config.h"
#include "app/config/tactics_select_config.h"
#include "app/config/tafunc_config.h"
#include "app/config/trade_config.h"
#include "app/config/user_draw_config.h"
#include "app/config/user_info.h"
#include "app/config/version_config.h"
#include "data/item_registry.h"
#include "tests/app/config/config_fixture.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

// Measures loading the smaller configuration records from a copy of the shipped system folder, and
// saving and loading long column lists. Each benchmark first builds a shipped_tree, which copies
// the files into a fixture's temporary installation, so saving leaves the source tree alone. The
// tree must outlive the timed loop because the records are read from and written to it. For the
// column lists, fill_user_set replaces the loaded lists with generated ones before anything is
// timed.
class shipped_tree {
public:
    shipped_tree() {
        const std::filesystem::path shipped = std::filesystem::path(QEN_SOURCE_DIR) / "app/install/Sys";
        // The records are files of Sys itself; its folders (the pictures of Res) hold none.
        for (const auto& file : std::filesystem::directory_iterator(shipped)) {
            if (!file.is_regular_file()) continue;
            // The fixture may already hold a file of the same name; without overwrite_existing,
            // copy_file would throw on it.
            std::filesystem::copy_file(file.path(), m_tree.sys_path(file.path().filename().string()),
                                       std::filesystem::copy_options::overwrite_existing);
        }
    }
    const config_fixture& tree() const { return m_tree; }

private:
    config_fixture m_tree;
};

void BM_LoadEveryRecordOfTheShippedTree(benchmark::State& state) {
    shipped_tree tree;
    // One login record for the whole run: it saves itself when it goes.
    CUserInfo user;
    for (auto _ : state) {
        // Apart from the login record, the objects are new in each iteration, so every load starts
        // from an empty record and the time includes building and destroying them.
        CSysConfig sys;
        sys.Load();
        user.Load();
        CQuoteListConfig columns;
        columns.Load();
        CQuickBarConfig bars;
        for (int row = 0; row < 3; ++row) bars.LoadRow(row);
        CSelfPeriodConfig periods;
        periods.Load();
        CUserDrawConfig draw;
        draw.Load();
        CTAFuncConfig funcs;
        funcs.Load();
        CStudyThumbConfig thumbs;
        thumbs.Load();
        CTAConfig ta;
        ta.Load();
        CTradeConfig trade;
        trade.Load();
        CVersionConfig version;
        version.Load();
        CViewListConfig views;
        views.Load();
        CYunItemValConfig values;
        values.Load();
        CSymbolMarkConfig marks;
        marks.Load();
        CTacticsSelectConfig tactics;
        tactics.Load();
        CSigNoConfig signals;
        signals.Load();
        benchmark::DoNotOptimize(columns.GetColumns(0).data());
    }
}
BENCHMARK(BM_LoadEveryRecordOfTheShippedTree)->Unit(benchmark::kMillisecond);

// Five lists of 200 columns: catalogue items, every fourth a dynamic formula or cloud item,
// with captions.
void fill_user_set(CQuoteListConfig& config) {
    for (int list = 0; list < ColumnListCount; ++list) {
        QuoteColumnList columns;
        for (int i = 0; i < 200; ++i) {
            QuoteColumn column;
            // Of 200 columns, 150 are plain items, 25 formulas (i = 3, 11, 19 and so on) and 25
            // cloud items (i = 7, 15, 23 and so on). Column 0 is item 100, column 3 the formula
            // made from 103, and column 7 the first cloud item.
            if (i % 4 == 3)
                column.ItemNo = i % 8 == 3 ? CreateTADynaItemNo(static_cast<uint16_t>(100 + i), 101)
                                           : CreateCValueDynaItemNo("\xd4\xc6\xd6\xb5" + std::to_string(i), 1);  // 云值
            else
                column.ItemNo = static_cast<uint16_t>(100 + i);
            // Widths run from 60 to 99 and start again at 60 every 40 columns, so neighbouring
            // columns differ.
            column.Width = 60 + i % 40;
            column.Caption = "\xc1\xd0" + std::to_string(i);  // 列
            columns.push_back(std::move(column));
        }
        // Each list kind of the one set gets the same columns; the other sets stay as Load left
        // them.
        config.SetList(ColumnSetQuoteList, QuoteColumnListKind(list), columns);
    }
}

void BM_SaveFiveListsOf200Columns(benchmark::State& state) {
    shipped_tree tree;
    CQuoteListConfig config;
    config.Load();
    fill_user_set(config);
    // The lists do not change between iterations, so each save writes the same content again.
    for (auto _ : state) benchmark::DoNotOptimize(config.Save(ColumnSetQuoteList));
}
BENCHMARK(BM_SaveFiveListsOf200Columns)->Unit(benchmark::kMillisecond);

void BM_LoadFiveListsOf200Columns(benchmark::State& state) {
    shipped_tree tree;
    CQuoteListConfig config;
    config.Load();
    fill_user_set(config);
    // Saved once before timing starts, so the loop reads the generated lists from disk.
    config.Save(ColumnSetQuoteList);
    for (auto _ : state) {
        // A new object each time: reusing config would start from lists already in memory, and the
        // loop is meant to count a load from nothing.
        CQuoteListConfig reread;
        reread.Load();
        benchmark::DoNotOptimize(reread.GetColumnsTR(ColumnSetQuoteList).data());
    }
}
BENCHMARK(BM_LoadFiveListsOf200Columns)->Unit(benchmark::kMillisecond);

}  // namespace
