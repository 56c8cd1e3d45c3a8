// The single back-test's report files: a fixture run byte for byte in both forms (code page 936,
// CR LF, widths in bytes), the file dialog's name and the form its extension picks, no file
// before a run, and a write that fails.
#include "tests/app/backtest/backtest_world.h"

#include "app/backtest/study_review_run.h"
#include "base/common/text_codec.h"
#include "platform/winui/commdlg.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace backtest_test {
namespace {

namespace fs = std::filesystem;
namespace testing_ui = qen::winui::testing;

// Runs a back-test over a handful of bars, writes its report into a temporary folder and compares
// the bytes with literals, reading in binary so that line ends are compared as written. The Report
// fixture collects the message box texts in boxes, RunFixture brings a run to its finished state,
// and Expected turns a UTF-8 literal into the code page of the files. RunFixture has to come
// before WriteReport, and it empties boxes so that what follows holds the report's own messages.
// The dialog test answers the file dialog through a hook and keeps what it was asked.
std::string read_bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The 120000 buys 10000 at 12 and comes back as 90000 at 9, a loss of 30000 or 25 %. With one
// losing sale the largest and average loss agree, and it makes up 100 % of all losses. Annualised
// over a few days, the loss rounds to -100 %.
const char* const kSummary =
    "评测指标: 测试\r\n"
    "评测产品: @NAME@\r\n"
    "初始资产:    12.0万\t终结资产:    9.00万\r\n"
    "盈亏金额:   -3.00万\t盈亏比例:   -25.00%\r\n"
    "买入次数:         1\t卖出次数:         1\r\n"
    "盈利次数:         0\t亏损次数:         1\r\n"
    "成功率:      0.00%\t年化收益:   -100.00%\r\n"
    "最大盈利:      0.00%\t平均盈利:      0.00%\r\n"
    "最大止损:     25.00%\t平均止损:     25.00%\r\n"
    "最大盈利/总盈利:      0.00%\t最大亏损/总亏损:    100.00%\r\n"
    "最大连盈:         0\t最大连亏:         1\r\n"
    "最大连续盈利额:      0.00\t最大连续亏损额:  30000.00\r\n"
    "最大连续盈利率:      0.00%\t最大连续亏损率:     25.00%\r\n";

// A trade counts in the month of its sale, so February shows zeros although the buy was made
// there. The market column runs to the last bar, not to the sale: from 12 to 10 is -16.67 %. The
// buy's row ends in an empty profit column, with its tab kept.
const char* const kTables =
    "\r\n"
    "======================================================================================\r\n"
    "月度分析\r\n"
    "======================================================================================\r\n"
    "    时间段        净利润    收益率    累计收益率        总盈利        总亏损     交易次数      胜率    行情涨幅\r\n"
    "    202402          0.00      0.00%          0.00%          0.00          0.00         0      0.00%      0.00%\r\n"
    "    202403     -30000.00    -25.00%        -25.00%          0.00      30000.00         1      0.00%    -16.67%\r\n"
    "\r\n"
    "======================================================================================\r\n"
    "年度分析\r\n"
    "======================================================================================\r\n"
    "    时间段        净利润    收益率    累计收益率        总盈利        总亏损     交易次数      胜率    行情涨幅\r\n"
    "      2024     -30000.00    -25.00%        -25.00%          0.00      30000.00         1      0.00%    -16.67%\r\n"
    "\r\n"
    "=============================================================\r\n"
    "序号\tK位置\t方向\t时间\t\t价格\t数量\t手续费\t收益%\r\n"
    "1\t1\t买入\t20240228 000000\t12.00\t10000\t0.00\t\r\n"
    "2\t1\t卖出\t20240301 000000\t9.00\t10000\t0.00\t-25.00\r\n"
    "\r\n"
    "=============================================================\r\n"
    "时间频率统计\r\n"
    "=============================================================\r\n"
    "位置\t买入频率\t卖出频率\r\n"
    "1\t100.00%\t100.00%\r\n";

// Holds the summary and the tables in one literal. The summary values keep the padding of the text
// form, while the table cells have none, and a fill's date and time are two columns here instead
// of one.
const char* const kCsv =
    "评测指标,测试\r\n"
    "评测产品,@NAME@\r\n"
    "初始资产,    12.0万,终结资产,    9.00万\r\n"
    "盈亏金额,   -3.00万,盈亏比例,   -25.00%\r\n"
    "买入次数,         1,卖出次数,         1\r\n"
    "盈利次数,         0,亏损次数,         1\r\n"
    "成功率,      0.00%,年化收益,   -100.00%\r\n"
    "最大盈利,      0.00%,平均盈利,      0.00%\r\n"
    "最大止损,     25.00%,平均止损,     25.00%\r\n"
    "最大盈利/总盈利,      0.00%,最大亏损/总亏损,    100.00%\r\n"
    "最大连盈,         0,最大连亏,         1\r\n"
    "最大连续盈利额,      0.00,最大连续亏损额,  30000.00\r\n"
    "最大连续盈利率,      0.00%,最大连续亏损率,     25.00%\r\n"
    "\r\n\r\n月度分析\r\n"
    "时间段,净利润,收益率,累计收益率,总盈利,总亏损,交易次数,胜率,行情涨幅\r\n"
    "202402,0.00,0.00%,0.00%,0.00,0.00,0,0.00%,0.00%\r\n"
    "202403,-30000.00,-25.00%,-25.00%,0.00,30000.00,1,0.00%,-16.67%\r\n"
    "\r\n\r\n年度分析\r\n"
    "时间段,净利润,收益率,累计收益率,总盈利,总亏损,交易次数,胜率,行情涨幅\r\n"
    "2024,-30000.00,-25.00%,-25.00%,0.00,30000.00,1,0.00%,-16.67%\r\n"
    "\r\n\r\n成交明细\r\n"
    "序号,K位置,方向,日期,时间,价格,数量,手续费,收益%\r\n"
    "1,1,买入,20240228,000000,12.00,10000,0.00,\r\n"
    "2,1,卖出,20240301,000000,9.00,10000,0.00,-25.00\r\n"
    "\r\n\r\n时间频率统计\r\n位置,买入频率,卖出频率\r\n"
    "1,100.00%,100.00%\r\n";

class Report : public BacktestWorld {
protected:
    void SetUp() override
    {
        BacktestWorld::SetUp();
        symbol = Stocks().at(0);
        // Answers each box at once, so a run never waits for a person, and keeps the text for the
        // tests.
        testing_ui::AnswerMessageBoxes([this](const testing_ui::MessageBoxCall& call) {
            boxes.push_back(call.text);
            return IDOK;
        });
    }
    void TearDown() override
    {
        // The message box hook captures this fixture, so it is taken away before the fixture goes.
        testing_ui::ResetHooks();
        BacktestWorld::TearDown();
    }

    // Buys 10000 at 12 on 2024-02-28 and sells them at 9 on 2024-03-01, without fees.
    void RunFixture(XStudyReviewRun& run)
    {
        // The signal of the 28th buys; the 29th repeats it while the position is held and adds no
        // fill. The last bar at 10 gives no signal, but it ends the market column and the date
        // range in the proposed name.
        GiveBars(symbol, {flat(20240228, 12), flat(20240229, 12), flat(20240301, 9), flat(20240304, 10)});
        AddFormula("测试", "BUY(C>=12);SELL(C<=9);");
        StudyReviewSetting& set = run.Setting();
        set = StudyReviewSetting();
        set.adjustMode = 0;
        set.feeRate = 0;
        set.initialCapital = 120000;
        set.symbol = symbol;
        set.formulaName = gbk("测试");
        ASSERT_TRUE(run.RunReview(nullptr));
        boxes.clear();
    }
    std::string Expected(const char* text) const
    {
        std::string expected = gbk(text);
        // The marker is six ASCII bytes and survives the conversion, so the name goes in
        // afterwards as the bytes the API returns. A text without the marker would make replace
        // throw, which is why kTables is converted with gbk alone.
        expected.replace(expected.find("@NAME@"), 6, QuoApi::GetSymbolName(symbol));
        return expected;
    }

    symbol_info symbol;
    temp_folder out;
    std::vector<std::wstring> boxes;
};

TEST_F(Report, AFixtureRunIsWrittenByteForByteInBothForms)
{
    XStudyReviewRun run;
    RunFixture(run);
    const std::wstring text = qen::text::utf8_to_wide(out / "r.txt"), csv = qen::text::utf8_to_wide(out / "r.csv");
    ASSERT_TRUE(run.WriteReport(text, false, nullptr));
    ASSERT_TRUE(run.WriteReport(csv, true, nullptr));
    const std::string expectedText = Expected(kSummary) + gbk(kTables);
    // Compared as UTF-8 first, so that a difference prints readably; the raw comparison after it
    // is the one that decides, since a conversion can hide differing bytes.
    EXPECT_EQ(XStr::GBK2UTF8(read_bytes(out / "r.txt")), XStr::GBK2UTF8(expectedText));
    EXPECT_EQ(read_bytes(out / "r.txt"), expectedText);
    EXPECT_EQ(XStr::GBK2UTF8(read_bytes(out / "r.csv")), XStr::GBK2UTF8(Expected(kCsv)));
    EXPECT_EQ(boxes, (std::vector<std::wstring>{L"测试结果已保存在:\n" + text, L"测试结果已保存在:\n" + csv}));
}

TEST_F(Report, TheFileDialogProposesANameAndItsExtensionPicksTheForm)
{
    XStudyReviewRun before;
    before.Setting().formulaName = gbk("a/b\\c");
    before.Setting().symbol = symbol_info{1, "60/0000"};
    EXPECT_EQ(before.ProposedReportName(), L"回测600000-abc.txt") << "separators dropped, no range before a run";
    std::vector<testing_ui::FileDialogCall> asked;
    std::wstring answer;
    testing_ui::AnswerFileDialogs([&](testing_ui::FileDialogCall& call) {
        // Copied before the answer is written into the call, so asked keeps the name the dialog
        // was opened with. The check of last.file_name against the proposed name depends on this.
        asked.push_back(call);
        call.file_name = answer;
        return true;
    });
    answer = qen::text::utf8_to_wide(out / "none.txt");
    before.ExportResult(nullptr);
    EXPECT_FALSE(fs::exists(out / "none.txt")) << "no run, no file";
    EXPECT_TRUE(boxes.empty());

    XStudyReviewRun run;
    RunFixture(run);
    // A name without an extension gets the default one.
    const struct {
        // The extension is matched without regard to case, and an unknown one such as .dat keeps
        // its name and gets the text form.
        const char* name;
        const char* written;
        bool csv;
    } cases[] = {{"X.CSV", "X.CSV", true}, {"y.txt", "y.txt", false}, {"z.dat", "z.dat", false}, {"plain", "plain.txt", false}};
    for (const auto& c : cases) {
        answer = qen::text::utf8_to_wide(out / c.name);
        run.ExportResult(nullptr);
        const std::string written = read_bytes(out / c.written);
        // The opening bytes tell the forms apart: a comma after the first label in CSV, a colon
        // and a space in text. Searching backwards from position 0 makes rfind a test for a
        // prefix.
        EXPECT_EQ(written.rfind(gbk(c.csv ? "评测指标," : "评测指标: "), 0), 0u) << c.name;
    }
    ASSERT_FALSE(asked.empty());
    const testing_ui::FileDialogCall& last = asked.back();
    EXPECT_FALSE(last.open);
    EXPECT_EQ(last.default_ext, L"txt");
    EXPECT_EQ(last.file_name, run.ProposedReportName());
    EXPECT_EQ(last.filter, L"文本文件(*.txt)|*.txt|CSV文件(*.csv)|*.csv|所有文件(*.*)|*.*||");
    // Masked, so that further flags on the dialog do not matter.
    EXPECT_EQ(last.flags & (OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT), DWORD(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT));
    // The range in the name is that of the bars, not of the trades: it ends on 20240304 although
    // the sale was on the 1st.
    EXPECT_EQ(run.ProposedReportName(), L"回测" + qen::text::gbk_to_wide(symbol.code) + L"-测试[20240228-20240304].txt");
}

TEST_F(Report, AStopSaleReadsAsASaleWithItsProfit)
{
    // The second bar opens at 9.5, already below the stop level of 10, so the sale is made at the
    // open: (9.5 - 12) / 12 = -20.83 %.
    GiveBars(symbol, {flat(20240311, 12), {20240312, 9.5, 9.8, 9, 9.6}});
    AddFormula("止损", "REGRESSTEST(C=12,0,10,0);");
    XStudyReviewRun run;
    StudyReviewSetting& set = run.Setting();
    set.adjustMode = 0;
    set.feeRate = 0;
    set.initialCapital = 120000;
    set.symbol = symbol;
    set.formulaName = gbk("止损");
    ASSERT_TRUE(run.RunReview(nullptr));
    ASSERT_EQ(run.GetFills().size(), 2u);
    EXPECT_EQ(run.GetFills()[1].reason, 1) << "a stop-loss sale";
    ASSERT_TRUE(run.WriteReport(qen::text::utf8_to_wide(out / "stop.txt"), false, nullptr));
    const std::string text = XStr::GBK2UTF8(read_bytes(out / "stop.txt"));
    EXPECT_NE(text.find("2\t1\t卖出\t20240312 000000\t9.50\t10000\t0.00\t-20.83\r\n"), std::string::npos) << text;
}

TEST_F(Report, AWriteThatFailsSaysSoAndLeavesNothing)
{
    XStudyReviewRun run;
    RunFixture(run);
    // The folder named here does not exist, and the last check shows that the failed write did not
    // create it.
    const std::wstring path = qen::text::utf8_to_wide(out / "missing/r.txt");
    EXPECT_FALSE(run.WriteReport(path, false, nullptr));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].find(L"测试结果已保存在"), std::wstring::npos);
    EXPECT_EQ(boxes[0].rfind(path, 0), 0u);
    EXPECT_TRUE(fs::is_empty(out.path()));
}

}  // namespace
}  // namespace backtest_test
