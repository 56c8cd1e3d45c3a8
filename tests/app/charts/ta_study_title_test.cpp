// The K-line pane's title row: the caption with period and adjustment, the formula and output
// items with their values, the live quote of a small chart in a cell, and the list of the
// special and tagging formulas.
#include "app/charts/chart_title.h"
#include "data/xtamemory.h"
#include "tests/app/charts/ta_study_test_support.h"

#include <boost/make_shared.hpp>

using namespace chart_test;
using namespace ta_study_test;

namespace {

class StudyTitle : public StudyPaneTest {
protected:
    static std::vector<int> Ids(const XChartTitle& title) {
        std::vector<int> out;
        for (const XTitleItem& item : title.GetItems()) out.push_back(item.id);
        return out;
    }
    static CString Text(XChartTitle& title, int id) {
        const XTitleItem* item = title.FindItem(id);
        return item ? item->text : CString(L"<none>");
    }
};

TEST_F(StudyTitle, TheCaptionNamesPeriodAndAdjustmentAndIsGreyWhileActive) {
    const struct {
        uint16_t type;
        uint8_t mode;
        int mini;
        const wchar_t* caption;
    } cases[] = {
        {101, 1, XWTAStudy::kNormal, L"珀岚银行(日线,前复权)"},
        {2, 2, XWTAStudy::kSmall, L"珀岚银行(5分钟线,后复权)"},
        {1005, 0, XWTAStudy::kNormal, L"珀岚银行(5分钟线,不复权)"},
        {102, 1, XWTAStudy::kSmallInCell, L"珀岚银行(周线)"},
    };
    for (const auto& c : cases) {
        XWTAStudy pane(&owner, true);
        pane.SetMiniMode(c.mini);
        pane.SetCaption(gbk("珀岚银行"));
        pane.SetHistoryType(c.type);
        DividenMode mode;
        mode.mode = c.mode;
        pane.SetDividenMode(mode);
        pane.SetActive(false);
        EXPECT_EQ(Text(*pane.GetTitle(), 1), CString(c.caption));
        EXPECT_EQ(pane.GetTitle()->FindItem(1)->bkColor, XChartObject::kNoColor);
        pane.SetActive(true);
        EXPECT_EQ(pane.GetTitle()->FindItem(1)->bkColor, RGB(128, 128, 128));
    }
}

TEST_F(StudyTitle, OnlyDrawnOutputsGetItemsAndOnlyTheyGetValues) {
    AddFormula("TWO", "BUY(C>100); A:C; B:C*2; C*3;", kStudyUser | kStudyMainChart);
    AddFormula("EXTRA", "E:C+1;", kStudyUser | kStudySubChart);
    XWTAStudy pane(&owner, true);
    pane.SetCaption("X");
    Show(pane, taf_test::MakeData(taf_test::DayBars(30)), CRect(0, 0, 300, 200), 10, 15);
    ASSERT_TRUE(pane.SetFormula("TWO"));
    ASSERT_TRUE(pane.AddOverlayFormula("EXTRA"));
    pane.Calculate();
    // Caption, formula titles and the outputs, "@" ones left out; the overlay's title follows
    // the main formula's, its output goes on with the output numbers.
    EXPECT_EQ(Ids(*pane.GetTitle()), (std::vector<int>{1, 101, 201, 202, 102, 203}));
    EXPECT_EQ(pane.GetMainStudy()->titleIds, (std::vector<int>{0, 201, 202, 0}));
    EXPECT_EQ(Text(*pane.GetTitle(), 101), CString(L"TWO"));
    // The cross-hair is hidden: the values of the bar after the window (index 25, close 35).
    EXPECT_EQ(Text(*pane.GetTitle(), 201), CString(L"A:35.00"));
    EXPECT_EQ(Text(*pane.GetTitle(), 202), CString(L"B:70.00"));
    EXPECT_EQ(Text(*pane.GetTitle(), 203), CString(L"E:36.00"));
    EXPECT_EQ(pane.GetTitle()->FindItem(201)->arrow, XTitleItem::kRise);
    EXPECT_EQ(Text(*pane.GetTitle(), 1), CString(L"X(日线,不复权)")) << "the caption keeps its text";
    EXPECT_EQ(Text(*pane.GetTitle(), 102), CString(L"EXTRA"));

    // At the end of the data the bar after the window is the last one.
    pane.SetFirstIndex(20);
    pane.Calculate();
    EXPECT_EQ(Text(*pane.GetTitle(), 201), CString(L"A:39.00"));
}

TEST_F(StudyTitle, ASmallChartInACellColoursTheLiveQuoteByThePreviousClose) {
    const struct {
        double price;
        int slot;
        const wchar_t* arrowed;
    } cases[] = {{10.5, 12, L"▲0.50"}, {9.5, 13, L"▼-0.50"}, {10, 14, L"0.00"}};
    for (const auto& c : cases) {
        XWTAStudy pane(&owner, true);
        pane.SetMiniMode(XWTAStudy::kSmallInCell);
        pane.SetTAData(taf_test::MakeData(taf_test::DayBars(5)));
        auto live = boost::make_shared<XTAMemory>();
        live->m_dPrice = c.price;
        live->m_dPreClose = 10;
        live->m_dChange = c.price - 10;
        live->m_dChangeRatio = (c.price - 10) * 10;
        live->m_dItem213 = 12300;
        pane.SetTAMemory(live);
        XChartTitle& title = *pane.GetTitle();
        for (int id : {201, 202, 203}) EXPECT_EQ(title.FindItem(id)->textColor, XGetColor(c.slot)) << id;
        EXPECT_EQ(Text(title, 203), CString(c.arrowed));
        EXPECT_EQ(Text(title, 204), CString(L"现量"));
        EXPECT_EQ(Text(title, 205), CString(L"123"));
    }
}

TEST_F(StudyTitle, TheTaggingInfoListsTheSpecialFormulasAndTheTaggingRuns) {
    AddFormula("FIVE", "COLORKLINE(C>11);", kStudyUser | kStudyMainChart | kStudyColorKLine);
    AddFormula("QUANT", "BUY(C>11);", kStudyUser | kStudyMainChart | kStudyTrade);
    XWTAStudy pane(&owner, true);
    ASSERT_TRUE(pane.SetTaggingFormula("FIVE"));
    ASSERT_TRUE(pane.SetQuantFormula("QUANT"));
    pane.SetTagList({2, 101}, {gbk("高低点"), "ZZ"});
    EXPECT_EQ(pane.TaggingInfoLines(),
              (std::vector<CString>{L"量化:QUANT", L"五彩:FIVE", L"标注:高低点 5分钟", L"标注:ZZ 日"}));
    pane.ClearQuant();
    pane.ClearTagging();
    pane.SetTagList({}, {});
    EXPECT_TRUE(pane.TaggingInfoLines().empty());
}

}  // namespace
