/*
 * Exports stored bars to files, imports them into another installation and compares the histories
 * byte by byte. The path runs from QuoApi through the exporter to files named by market, code and
 * period, then through the importer back to QuoApi. The processors are tested first on their own
 * and then through their windows, which are driven by sent commands and a clock the test moves.
 * The tests at the end check the file names alone. A pass must have ended before the client is
 * shut down, since its worker uses the client.
 */
#include "app/account/export_dlg.h"
#include "app/account/export_processor.h"
#include "app/account/import_dlg.h"
#include "base/common/xpath.h"
#include "platform/winui/testing.h"
#include "platform/winui/treectrl.h"
#include "app/account/import_processor.h"
#include "base/common/text_codec.h"
#include "base/recordset.h"
#include "dmc/QuoApi.h"
#include "platform/codec/dm_rec_info.h"
#include "quote/series/q_dividen.h"
#include "tests/app/account/pick_whole_range.h"
#include "tests/dmc/client_world.h"
#include "tools/quote-server/record_builder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace account_test {
namespace {

namespace ui = qen::winui::testing;

// 11 in decimal; its hexadecimal form has a letter, so the file names can show that the market is
// written as 0B.
constexpr uint8_t kGuangzhouFutures = 0x0B;

// The client's quote module over an installation of the loopback server's markets, with day
// bars put into the history of one symbol of market 1, 16 and 11.
class ExportImport : public dmc_test::client_world {
protected:
    void SetUp() override
    {
        client_world::SetUp();
        ASSERT_TRUE(QuoApi::AddMarket(kGuangzhouFutures));
        // The order fixes what the tests index: symbols[0] is of market 1, symbols[1] of market 16
        // and symbols[2] of market 11. Each is the first its market lists.
        for (const uint8_t market : {stock, overseas, kGuangzhouFutures}) {
            std::vector<symbol_info> all;
            QuoApi::GetMarketSymbolInfoVector(all, market, 15);
            ASSERT_FALSE(all.empty()) << int(market);
            symbols.push_back(all.front());
            give_days(all.front(), 30);
        }
    }

    void TearDown() override
    {
        // The workers are stopped before the base class takes down the client they read from and
        // write to.
        exporter.Stop();
        importer.Stop();
        client_world::TearDown();
    }

    // Bar i is dated 20240101 + i, so days must not exceed 31, or the number stops being a date in
    // January. The market is part of the price, which keeps the symbols' bars apart: the first
    // price is 11 in market 1 and 26 in market 16.
    static void give_days(const symbol_info& symbol, int days)
    {
        dm_rec_info fields;
        fields.append({102, 104, 107, 108, 105, 211, 214});
        qen::rs::recordset rs = quote_server::blank_records(fields, static_cast<uint32_t>(days));
        for (int i = 0; i < days; ++i) {
            quote_server::put_date(rs, i, 102, qen::xdate(static_cast<uint32_t>(20240101 + i)));
            const double price = 10 + i * 0.5 + symbol.market;
            quote_server::put_bar(rs, i, {price, price + 1, price - 1, price, 1000.0 + i, 1e5 + i});
        }
        // Results below 100 count as success, here and in history_bytes. A failure leaves only
        // this function, so SetUp goes on to the next market.
        ASSERT_LT(QuoApi::ImportHistory(symbol, rs, 101), 100) << symbol.code;
    }

    // The stored records of a history as bytes (header and fields included).
    static std::string history_bytes(const symbol_info& symbol, uint16_t period, bool long_ago = false)
    {
        qen::rs::recordset rs;
        // A million is far more than the bars given here, so one call brings the whole history.
        const dmresult_t r = long_ago ? QuoApi::GetLongAgoHistoryByPos(rs, symbol, period, 0, 1000000, DividenMode{})
                                      : QuoApi::GetHistoryByPos(rs, symbol, period, 0, 1000000, DividenMode{});
        // A failed read and an empty history both give an empty string. Tests that compare two
        // histories should therefore also check that one of them isn't empty.
        if (r >= 100 || !rs.is_valid() || rs.get_reccount() == 0)
            return {};
        const qen::binbuffer data = rs.get_data();
        // The start of the first record plus the size of all records: with 30 records that is the
        // header and fields and 30 record sizes. Bytes beyond that are left out, as they are no
        // part of the history and could differ between equal ones.
        const uint32_t used = rs.get_record_pos(0) + rs.get_reccount() * rs.get_recsize();
        return std::string(reinterpret_cast<const char*>(data.data()), std::min<uint32_t>(used, data.size()));
    }

    // Runs a pass on its worker and returns its messages once it has ended.
    static std::vector<std::string> run_pass(CDataPass& pass)
    {
        // These are EXPECT and not ASSERT because a fatal check can't be used in a function that
        // returns a value.
        EXPECT_TRUE(pass.Start());
        EXPECT_TRUE(eventually([&] { return !pass.IsRunning(); }));
        std::vector<std::string> messages;
        // Drained only after the worker has ended, so no message can come later. They arrive as
        // GBK and are turned into UTF-8 to compare with the literals in the tests.
        for (std::string m; pass.PopMessage(m);)
            messages.push_back(qen::text::wide_to_utf8(qen::text::gbk_to_wide(m)));
        return messages;
    }

    // A second installation: the same markets, no history.
    void move_to_fresh_installation()
    {
        // The client is closed before it is opened on the other folder. The exported files in out
        // stay where they are and are all that passes from one installation to the other.
        QuoApi::Uninitialize();
        quote_fixture::write_installation(fresh_tree.path(), installation());
        ASSERT_TRUE(QuoApi::Initialize(fresh_tree.path()));
        for (const uint8_t market : {stock, futures, overseas, kGuangzhouFutures})
            ASSERT_TRUE(QuoApi::AddMarket(market));
    }

    std::vector<symbol_info> symbols;
    temp_folder out;
    temp_folder fresh_tree;
    // Declared after the folders, so the processors are destroyed before the folders they work in.
    EXP_Processor exporter;
    IMP_Processor importer;
};

TEST_F(ExportImport, AnExportImportedIntoAFreshInstallationGivesTheSameHistory)
{
    std::vector<std::string> before;
    // Read now, because the old installation is out of reach after the move.
    for (const auto& s : symbols)
        before.push_back(history_bytes(s, 101));
    ASSERT_FALSE(before[0].empty());

    std::vector<std::string> logged;
    exporter.SetLog([&](const std::string& line) { logged.push_back(line); });
    // Types 3 and 1 become periods 101 and 1 in the file names. Three symbols by two types make
    // six planned files.
    exporter.SetJob({symbols, {3, 1}, out.path(), {}, {}});
    const auto exported = run_pass(exporter);
    ASSERT_FALSE(exported.empty());
    EXPECT_EQ(exported.back(), "导出完毕");
    // Progress counts files dealt with, the three failures included.
    EXPECT_EQ(exporter.GetProgress(), 6);
    // Day bars of all three; no one-minute bars anywhere: empty results, logged.
    EXPECT_EQ(qen::text::wide_to_utf8(qen::text::gbk_to_wide(exporter.GetSummary())), "计划导出:6 实际导出:3 失败:3");
    EXPECT_EQ(logged.size(), 3u);
    EXPECT_TRUE(std::filesystem::exists(out / ("01#" + symbols[0].code + "#101")));
    EXPECT_TRUE(std::filesystem::exists(out / ("10#" + symbols[1].code + "#101")));
    EXPECT_TRUE(std::filesystem::exists(out / ("0B#" + symbols[2].code + "#101")));
    EXPECT_FALSE(std::filesystem::exists(out / ("01#" + symbols[0].code + "#1")));

    move_to_fresh_installation();
    // Shows that the new installation starts without bars, so what is found later can only come
    // from the import.
    ASSERT_TRUE(history_bytes(symbols[0], 101).empty());
    write_file(out / "README", "not an export");
    std::filesystem::create_directory(out / "sub");
    // Well named, but bars without dates are no history.
    dm_rec_info no_date;
    no_date.append({104, 105});
    // The name passes the check for names, so this file gets as far as being loaded and must be
    // turned down for its fields.
    ASSERT_TRUE(quote_server::blank_records(no_date, 3).save((out / ("01#" + symbols[0].code + "#102")).c_str()));
    EXPECT_EQ(IMP_Processor::CountFiles(out.path()), 5) << "three exports and two stray files; no folder";
    importer.SetFolder(out.path());
    const auto imported = run_pass(importer);
    EXPECT_EQ(importer.GetProgress(), 5) << "the stray files are counted";
    // The two files that aren't merged raise no message, though they do count in the progress.
    ASSERT_EQ(imported.size(), 4u) << "three merged, then the end";
    EXPECT_EQ(imported.back(), "导入完毕");
    for (std::size_t i = 0; i < symbols.size(); ++i)
        EXPECT_EQ(history_bytes(symbols[i], 101), before[i]) << symbols[i].code;
}

TEST_F(ExportImport, LongAgoModeMergesIntoTheLongAgoHistory)
{
    const std::string before = history_bytes(symbols[0], 101);
    exporter.SetJob({{symbols[0]}, {3}, out.path(), {}, {}});
    run_pass(exporter);
    move_to_fresh_installation();
    importer.SetFolder(out.path());
    // Set before the pass starts; the files are the same as for an ordinary import, and only the
    // history they are merged into differs.
    importer.SetLongAgoMode(true);
    run_pass(importer);
    EXPECT_TRUE(history_bytes(symbols[0], 101).empty()) << "the ordinary history stays empty";
    EXPECT_EQ(history_bytes(symbols[0], 101, true), before);
}

TEST_F(ExportImport, ADateRangeExportsOnlyItsBarsAndTheNextWholeExportAllOfThem)
{
    // Both ends belong to the range: the 5th to the 9th of January are five bars.
    exporter.SetJob({{symbols[0]}, {3}, out.path(), qen::xdate(20240105u), qen::xdate(20240109u)});
    run_pass(exporter);
    qen::rs::recordset part;
    ASSERT_TRUE(part.load((out / ("01#" + symbols[0].code + "#101")).c_str()));
    EXPECT_EQ(part.get_reccount(), 5u);
    // The same symbol and type give the same file name, so this export must replace the shorter
    // file and not add to it.
    exporter.SetJob({{symbols[0]}, {3}, out.path(), {}, {}});
    run_pass(exporter);
    qen::rs::recordset whole;
    ASSERT_TRUE(whole.load((out / ("01#" + symbols[0].code + "#101")).c_str()));
    EXPECT_EQ(whole.get_reccount(), 30u);
    EXPECT_FALSE(std::filesystem::exists(out / ("01#" + symbols[0].code + "#101.tmp")));
}

TEST_F(ExportImport, AStopEndsThePassBetweenFiles)
{
    // A code without bars, placed first so that the pass logs a failure before it has written
    // anything.
    const symbol_info no_data{stock, "999999"};
    // The first file's log line asks for the stop, as the dialog's button would meanwhile.
    exporter.SetLog([&](const std::string&) { exporter.RequestStop(); });
    exporter.SetJob({{no_data, symbols[0], symbols[1]}, {3}, out.path(), {}, {}});
    // Run is called directly and not through Start, so the log function and its stop request run
    // on the test's own thread at a known moment. The failed file counts as one, and the two
    // symbols that have bars are never reached.
    EXPECT_FALSE(exporter.Run());
    EXPECT_EQ(exporter.GetProgress(), 1);
    EXPECT_TRUE(std::filesystem::is_empty(out.path()));
    std::string message;
    EXPECT_FALSE(exporter.PopMessage(message)) << "no end message after a stop";
}

// The two windows over the same world, in an installation folder of their own.
class ExportImportWindows : public ExportImport {
protected:
    void SetUp() override
    {
        ExportImport::SetUp();
        ui::EnsureApplication();
        std::filesystem::create_directories(install / "bin");
        // The user folder follows from the program path, so the saved lists and the default export
        // folder land inside install.
        XPath::SetProgramFileSource([root = install.path()] { return root + "/bin/velmor"; });
        // The hook answers OK at once and keeps the text, so a box can't block the test. It points
        // to this fixture, which is why TearDown removes it first.
        ui::AnswerMessageBoxes([this](const ui::MessageBoxCall& call) {
            boxes.push_back(call.text);
            return IDOK;
        });
    }
    void TearDown() override
    {
        ui::ResetHooks();
        XPath::SetProgramFileSource(nullptr);
        ExportImport::TearDown();
    }

    static std::wstring text_of(CWnd* dlg, int id)
    {
        CString text;
        dlg->GetDlgItem(id)->GetWindowText(text);
        return text.GetString();
    }
    // SendMessage returns only when the window has handled the click, so boxes can be checked on
    // the next line. A pass started by the click still runs on afterwards.
    static void click(CWnd* dlg, int id) { dlg->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

    temp_folder install;
    std::vector<std::wstring> boxes;
};

TEST_F(ExportImportWindows, TheExportWindowWritesTheListedSymbolsIntoItsDefaultFolder)
{
    // Saved before the window is created, because the window fills its list from this file. NOSUCH
    // isn't a symbol of market 1 and must be missing from the list.
    ASSERT_TRUE(SaveSymbolList(XPath::GetUserPath(), "ExportSymbols", {false, {symbols[0], {1, "NOSUCH"}}, false}));
    CExportDataDlg exporter_window;
    ASSERT_TRUE(exporter_window.Create(CExportDataDlg::kTemplate, nullptr));
    EXPECT_EQ(exporter_window.GetListedSymbols(), std::vector<symbol_info>{symbols[0]});
    const std::string folder = XPath::GetUserPath() + "/Export";
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    // No type is ticked yet, so this click only brings up the message; the same button starts the
    // export further down.
    click(&exporter_window, CExportDataDlg::kStartStop);
    EXPECT_EQ(boxes, std::vector<std::wstring>{L"没有需要导出的数据类型，请选择导出数据类型！"});

    auto* tree = static_cast<CTreeCtrl*>(exporter_window.GetDlgItem(CExportDataDlg::kTypeTree));
    HTREEITEM day = tree->GetRootItem();
    // Looks for the item whose data is 3, the day type, among the top-level items, so the test
    // doesn't depend on their order or captions.
    while (day && tree->GetItemData(day) != 3)
        day = tree->GetNextSiblingItem(day);
    ASSERT_TRUE(day);
    tree->SetCheck(day, TRUE);
    click(&exporter_window, CExportDataDlg::kStartStop);
    // The window's timer runs on the test's clock.
    EXPECT_TRUE(ui::PumpUntil([&] {
        // The window's timer moves only with this clock, so each round adds a millisecond; without
        // it the window would never notice that the worker has ended.
        clock.advance(std::chrono::milliseconds(1));
        return !exporter_window.IsExporting();
    }, 30000));
    // One listed symbol by one ticked type makes one planned file; the dropped NOSUCH isn't
    // counted as a failure.
    EXPECT_EQ(text_of(&exporter_window, CExportDataDlg::kStatus), L"导出完毕 计划导出:1 实际导出:1 失败:0");
    EXPECT_TRUE(std::filesystem::exists(folder + "/01#" + symbols[0].code + "#101"));
    exporter_window.DestroyWindow();
}

TEST_F(ExportImportWindows, AddListsTheSymbolsChosenInThePicker)
{
    ASSERT_TRUE(SaveSymbolList(XPath::GetUserPath(), "ExportSymbols", {false, {symbols[2]}, false}));
    CExportDataDlg exporter_window;
    ASSERT_TRUE(exporter_window.Create(CExportDataDlg::kTemplate, nullptr));
    exporter_window.ShowWindow(SW_SHOW);
    const std::wstring caption = account_test::AddWholeRange(&exporter_window, L"广州商品");
    EXPECT_EQ(caption, L"添加品种");
    std::vector<symbol_info> market;
    QuoApi::GetMarketSymbolInfoVector(market, kGuangzhouFutures, 15);
    // The comparison below rests on this: the symbol already listed is also the market's first, so
    // keeping it in front and adding the others gives the market's own order.
    ASSERT_EQ(market.front(), symbols[2]);
    EXPECT_EQ(exporter_window.GetListedSymbols(), market) << "the listed symbol stays first, once";
    exporter_window.DestroyWindow();
}

TEST_F(ExportImportWindows, TheImportWindowRefusesAnEmptyFolderAndShowsItsLongAgoCaption)
{
    CImportDataDlg importer_window;
    // Called before Create, and the caption read after it already names the mode.
    importer_window.SetLongAgoMode();
    ASSERT_TRUE(importer_window.Create(CImportDataDlg::kTemplate, nullptr));
    CString caption;
    importer_window.GetWindowText(caption);
    EXPECT_EQ(std::wstring(caption.GetString()), L"导入0508历史数据");
    // The first click finds no folder entered and the second finds one without files; each is
    // refused with its own message, and no pass starts.
    click(&importer_window, CImportDataDlg::kStartStop);
    importer_window.SetDlgItemText(CImportDataDlg::kFolder, qen::text::utf8_to_wide(out.path()).c_str());
    click(&importer_window, CImportDataDlg::kStartStop);
    EXPECT_EQ(boxes, (std::vector<std::wstring>{L"请选择数据导入目录！", L"数据导入目录为空"}));

    exporter.SetJob({{symbols[1]}, {3}, out.path(), {}, {}});
    run_pass(exporter);
    click(&importer_window, CImportDataDlg::kStartStop);
    EXPECT_TRUE(ui::PumpUntil([&] {
        clock.advance(std::chrono::milliseconds(1));
        return !importer_window.IsImporting();
    }, 30000));
    EXPECT_EQ(text_of(&importer_window, CImportDataDlg::kStatus), L"导入完毕");
    // The installation wasn't changed here, so the ordinary history is still the one exported and
    // serves as the expected value.
    EXPECT_EQ(history_bytes(symbols[1], 101, true), history_bytes(symbols[1], 101));
    importer_window.DestroyWindow();
}

TEST(ImportFileName, OnlyExportNamesOfPlainCodesAndKnownPeriodsAreRead)
{
    // The defaults let a row for a refused name stop after false; the other fields are compared
    // only for names that are read.
    struct row {
        const char* name;
        bool read;
        uint8_t market = 0;
        const char* code = "";
        uint16_t period = 0;
    };
    // Reading is a little wider than writing: one hexadecimal digit is enough for the market,
    // though the export writes two. Otherwise the name needs exactly two separators, a plain code
    // and a period the export knows, with nothing after it. The very long period is too big for 16
    // bits and must be refused, not cut down to a number that fits.
    const row rows[] = {
        {"0B#AU2406#101", true, 11, "AU2406", 101},
        {"10#AZQL#1", true, 16, "AZQL", 1},
        {"1#600000#103", true, 1, "600000", 103},
        {"01#600000#2", true, 1, "600000", 2},
        {"README", false},
        {"01#600000", false},           // one "#"
        {"#600000#101", false},         // no market
        {"100#600000#101", false},      // three hex digits
        {"0G#600000#101", false},       // not hex
        {"01##101", false},             // no code
        {"01#../../etc#101", false},    // separators
        {"01#60 00#101", false},        // not a plain code
        {"01#600000#7", false},         // not a period the export writes
        {"01#600000#101x", false},      // trailing text
        {"01#600000#", false},          // no period
        {"01#600000#99999999999", false},
        {"01#a#b#101", false},          // "#" inside the code
    };
    for (const row& r : rows) {
        const auto parsed = ParseImportFileName(r.name);
        ASSERT_EQ(parsed.has_value(), r.read) << r.name;
        // Nothing was parsed for a refused name, so there are no fields to compare.
        if (!parsed)
            continue;
        EXPECT_EQ(parsed->symbol, (symbol_info{r.market, r.code})) << r.name;
        EXPECT_EQ(parsed->period, r.period) << r.name;
    }
}

TEST(ExportFileName, MarketInTwoUpperCaseHexDigits)
{
    // 16 is 10 in hexadecimal and 11 is 0B, filled up to two digits; the period stays decimal and
    // is not padded. The table above has names of this form as ones the import reads.
    EXPECT_EQ(EXP_Processor::FileName({16, "AZQL"}, 1), "10#AZQL#1");
    EXPECT_EQ(EXP_Processor::FileName({11, "AU2406"}, 101), "0B#AU2406#101");
}

}  // namespace
}  // namespace account_test
