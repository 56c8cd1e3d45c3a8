// The report files of a run: a fixture result written byte for byte (code page 936, CR LF,
// widths in bytes), the file names' range texts, and a folder that cannot be written.
#include "tests/app/backtest/backtest_world.h"

#include "base/common/text_codec.h"
#include "platform/winui/winctrl.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace backtest_test {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps each CR LF as it stands in the file. A path that cannot be opened gives an
// empty string rather than an error, so a missing report shows up as a failed comparison.
std::string read_bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Rebuilds the name a report should have: the prefix, the symbol's code, the bracketed range and
// the extension, with nothing between them. The range is passed in by the caller, so a test states
// the dates it expects instead of taking them from the task.
fs::path report(const std::string& folder, const symbol_info& s, const std::string& range, const char* ext)
{
    return fs::path(folder) / (qen::text::wide_to_utf8(L"回测") + s.code + range + "." + ext);
}

class Reports : public BacktestWorld {
protected:
    void SetUp() override
    {
        BacktestWorld::SetUp();
        symbol = Stocks().at(0);
    }

    // Buys 10000 at 12 on 2024-02-28 and sells them at 9 on 2024-03-01, without fees.
    void RunFixture(XMultiStudyReviewTask& task, const std::function<void(ReviewParams&)>& adjust = {})
    {
        // The closes are picked so that each signal trades once. 12 on the first day buys, 12 on
        // the second signals again but the cash is already spent, 9 sells, and 10 on the last day
        // matches neither condition. The first and last bars also give the default range in the
        // file names.
        GiveBars(symbol, {flat(20240228, 12), flat(20240229, 12), flat(20240301, 9), flat(20240304, 10)});
        AddFormula("测试", "BUY(C>=12);SELL(C<=9);");
        ReviewParams p = Params({symbol}, {"测试"});
        // Without a fee the numbers come out whole: 120000 / 12 buys 10000, and selling at 9
        // returns 90000, a loss of 30000 or 25 %.
        p.feeRate = 0;
        p.initialCapital = 120000;
        // Runs after the defaults and before SetParams(), so a caller can override any of them. An
        // empty function tests false and is skipped.
        if (adjust) adjust(p);
        task.SetParams(p);
        RunToEnd(task);
    }
    symbol_info symbol;
    temp_folder out;
};

// Kept in readable form and turned into the report's code page by the test. The padding counts a
// Chinese character as two bytes, so columns that look uneven here are right in the file. The
// trade belongs to the month of its sale, which leaves 202402 at zero, and the last column follows
// the closes: from 12 at the end of February to 10 is -16.67 %.
const char* const kExpectedText =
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
    "最大连续盈利率:      0.00%\t最大连续亏损率:     25.00%\r\n"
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
    "1\t100.00%\t100.00%\r\n"
    "\r\n"
    "\r\n"
    "\r\n"
    "\r\n"
    "\r\n"
    ;

TEST_F(Reports, TheTextReportOfAFixtureRunIsWrittenByteForByte)
{
    XMultiStudyReviewTask task;
    RunFixture(task);
    ASSERT_TRUE(task.ExportAll(CString(qen::text::utf8_to_wide(out.path()))));
    // The conversion comes before the name is put in, because the name is spliced in as
    // GetSymbolName() returns it and must not be converted again. The 6 is the length of the
    // placeholder.
    std::string expected = gbk(kExpectedText);
    const std::string name = QuoApi::GetSymbolName(symbol);
    expected.replace(expected.find("@NAME@"), 6, name);
    const std::string text = read_bytes(report(out.path(), symbol, "[20240228-20240304]", "txt"));
    // The same comparison twice: the decoded one prints readable text when it fails, while the raw
    // one below decides, since different bytes could decode to equal text.
    EXPECT_EQ(XStr::GBK2UTF8(text), XStr::GBK2UTF8(expected));
    EXPECT_EQ(text, expected);

    const std::string csv = XStr::GBK2UTF8(read_bytes(report(out.path(), symbol, "[20240228-20240304]", "csv")));
    // The CSV is checked by fragments, one from each section: the counts, the head of the monthly
    // table, a fill, and the frequency table with the blank lines that end it. The padding before
    // the sell count is part of what is expected. A miss prints the whole file.
    for (const char* line : {"买入次数,1,卖出次数,         1\r\n", "\r\n\r\n月度分析\r\n时间段,净利润,收益率,累计收益率,总盈利,总亏损,交易次数,胜率,行情涨幅\r\n",
                             "2,1,卖出,20240301,000000,9.00,10000,0.00,-25.00\r\n", "位置,买入频率,卖出频率\r\n1,100.00%,100.00%\r\n\r\n\r\n\r\n"})
        EXPECT_NE(csv.find(line), std::string::npos) << line << "\n" << csv;
}

TEST_F(Reports, TheRangeTextComesFromTheSetDatesEvenWhenTheDataStartsEarlier)
{
    XMultiStudyReviewTask task;
    // The stored bars begin on 20240228, one day before this start date, so a name built from the
    // first bar would differ from the one looked for below.
    RunFixture(task, [](ReviewParams& p) {
        p.startDate = qen::xdate(20240229u);
        p.endDate = qen::xdate(20240304u);
    });
    ASSERT_TRUE(task.ExportAll(CString(qen::text::utf8_to_wide(out.path()))));
    EXPECT_TRUE(fs::exists(report(out.path(), symbol, "[20240229-20240304]", "txt")));
    EXPECT_TRUE(fs::exists(report(out.path(), symbol, "[20240229-20240304]", "csv")));
}

TEST_F(Reports, AFolderThatCannotBeWrittenNamesTheFileAndLeavesNothing)
{
    XMultiStudyReviewTask task;
    RunFixture(task);
    std::vector<std::wstring> boxes;
    // Answers the box at once, so the export does not wait for a user, and keeps its text for the
    // checks below.
    qen::winui::testing::AnswerMessageBoxes([&](const qen::winui::testing::MessageBoxCall& c) {
        boxes.push_back(c.text);
        return IDOK;
    });
    // The folder is only named, not created, so the report has nowhere to go.
    const std::string missing = out / "missing";
    EXPECT_FALSE(task.ExportAll(CString(qen::text::utf8_to_wide(missing))));
    // The handler refers to the local list of boxes, so it is taken out before the ASSERT below
    // can leave the test early.
    qen::winui::testing::AnswerMessageBoxes({});
    CString error;
    task.GetLastError(error);
    EXPECT_EQ(std::wstring(error.GetString()), L"创建日志文件失败");
    ASSERT_EQ(boxes.size(), 1u);
    // Only the prefix and the code are looked for, which leaves the folder and the rest of the
    // wording free to change.
    EXPECT_NE(boxes[0].find(L"回测" + qen::text::gbk_to_wide(symbol.code)), std::wstring::npos);
    // The parent must stay empty, which also shows that the export did not create the absent
    // folder itself.
    EXPECT_TRUE(fs::is_empty(out.path())) << "no partial or temporary file";
}

TEST_F(Reports, ACodeThatWouldNameAnotherFolderIsRefused)
{
    XMultiStudyReviewTask task;
    RunFixture(task);
    qen::winui::testing::AnswerMessageBoxes([](const qen::winui::testing::MessageBoxCall&) { return IDOK; });
    const std::string inner = out / "inner";
    fs::create_directories(inner);
    // The code becomes part of the file name, so a separator or a step to the parent inside it
    // would change the folder. Both kinds of slash are covered, as is a code made of dots alone.
    for (const char* code : {"../600000", "60/0000", "..", "a\\b"}) {
        XStudyReviewTAData data;
        data.m_symbol = {stock, code};
        EXPECT_FALSE(task.ExportSymbol(CString(qen::text::utf8_to_wide(inner)), data, XMultiStudyReviewTask::kText)) << code;
    }
    qen::winui::testing::AnswerMessageBoxes({});
    EXPECT_TRUE(fs::is_empty(inner));
    // The one entry allowed is the inner folder itself. A file written one level up, where "../"
    // leads, would make the count 2.
    EXPECT_EQ(std::distance(fs::directory_iterator(out.path()), fs::directory_iterator()), 1) << "nothing beside it";
}

}  // namespace
}  // namespace backtest_test
