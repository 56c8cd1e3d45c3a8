// The K-line view's "VIEW" element: what a saved page holds comes back, odd files read sanely,
// and the written form is the one saved pages already hold.
#include "app/charts/ta_study.h"
#include "app/config/config_xml.h"
#include "app/pages/page_frame.h"
#include "controls/layout/splitter.h"
#include "base/common/xstr.h"
#include "tests/app/charts/ta_study_sample.h"
#include "tests/app/chartviews/ta_view_world.h"

#include <boost/property_tree/xml_parser.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

namespace ta_view_test {
namespace {

namespace cx = config_xml;
using Node = CBaseView::SettingsNode;

// The view holds its strings in GBK while the literals here and the written settings are UTF-8, so
// names read back from a view are compared in this form.
std::string Gbk(const char* utf8) { return XStr::UTF82GBK(utf8); }

// The "VIEW" element of the text (the base's attributes added).
Node ViewNode(const std::string& inner, const std::string& attributes = "")
{
    // The extra attributes join the fixed ones on the same element, so a test names only what it
    // is about. Malformed text makes read_xml throw, which fails the test.
    std::istringstream in("<VIEW ViewType=\"7\" GroupID=\"0\" WorkMode=\"0\" FoldType=\"0\" DefaultActive=\"0\" " +
                          attributes + ">" + inner + "</VIEW>");
    Node doc;
    boost::property_tree::read_xml(in, doc, boost::property_tree::xml_parser::trim_whitespace);
    // Returned by value, so the node stays valid after the parsed document is gone.
    return doc.get_child("VIEW");
}

// Repeats one element n times; the cases use it for Tagging elements as well as for Win.
std::string Wins(int n, const std::string& each = "<Win/>")
{
    std::string out;
    for (int i = 0; i < n; ++i) out += each;
    return out;
}

class TAViewSettings : public TAViewWorld {
protected:
    void SetUp() override
    {
        TAViewWorld::SetUp();
        // The settings below name formulas such as VOL and MACD, so the sample formulas must be in
        // place before a view reads them.
        ASSERT_TRUE(ta_study_sample::LoadChartFormulas(QEN_SOURCE_DIR));
    }
};

TEST_F(TAViewSettings, OddFilesReadSanely)
{
    // A case is the text of the element and a check run on the view that has read it; "what" names
    // the case in a failure message.
    struct Case {
        const char* what;
        std::string attributes, inner;
        std::function<void(CTAView&)> check;
    };
    const std::vector<Case> cases = {
        {"Count 5 with three Win shows three, keeps 5", "", "<Windows Count=\"5\">" + Wins(3) + "</Windows>",
         [](CTAView& v) {
             // The two numbers are separate: the shown panes follow the Win elements present, the
             // window count follows the Count attribute.
             EXPECT_EQ(v.GetShownPanes().size(), 3u);
             EXPECT_EQ(v.GetWindowCount(), 5);
         }},
        {"no Higth is 1.0; a weight not finite or negative is 1.0", "",
         "<Windows Count=\"3\"><Win/><Win Higth=\"nan\"/><Win Higth=\"-2\"/><Win Higth=\"0.25\"/></Windows>",
         [](CTAView& v) {
             EXPECT_EQ(v.GetWeight(0), 1.0);
             EXPECT_EQ(v.GetWeight(1), 1.0);
             EXPECT_EQ(v.GetWeight(2), 1.0);
             // The fourth Win lies beyond Count, yet its weight is read.
             EXPECT_EQ(v.GetWeight(3), 0.25);
         }},
        {"a thirteenth Win is ignored", "",
         "<Windows Count=\"12\">" + Wins(12, "<Win Study=\"VOL\"/>") + "<Win Study=\"MACD\" Higth=\"7\"/></Windows>",
         [](CTAView& v) {
             // The thirteenth Win differs in both formula and weight, so either would give it away
             // if it had overwritten the last pane.
             EXPECT_EQ(v.GetPane(11)->GetFormulaName(0), "VOL");
             EXPECT_EQ(v.GetWeight(11), 1.0);
             EXPECT_EQ(v.GetShownPanes().size(), 12u);
         }},
        {"an empty Study takes DefStudy1, else no formula", "",
         "<Windows Count=\"3\"><Win Study=\"MA\"/><Win Study=\"\" DefStudy1=\"MACD\"/><Win Study=\"\"/></Windows>",
         [](CTAView& v) {
             // Three panes, three outcomes: a name of its own, an empty name with DefStudy1 to
             // fall back on, and an empty name with nothing behind it.
             EXPECT_EQ(v.GetPane(1)->GetFormulaName(0), "MACD");
             EXPECT_EQ(v.GetDefStudy1(1), "MACD");
             EXPECT_EQ(v.GetPane(2)->GetFormulaName(0), "");
         }},
        {"booleans read in both forms", "SemiLog=\"1\" Linkage=\"true\"", "<Windows Count=\"1\"><Win/></Windows>",
         [](CTAView& v) {
             EXPECT_TRUE(v.IsSemiLog());
             EXPECT_TRUE(v.IsLinkage());
         }},
        {"seven valid taggings are kept, invalid ones skipped", "",
         "<Taggings ShowLine=\"0\" ShowTxt=\"false\">" + Wins(7, "<Tagging HisType=\"5\" Study=\"MACD\"/>") +
             "<Tagging HisType=\"0\" Study=\"KDJ\"/><Tagging HisType=\"5\"/></Taggings><Windows Count=\"1\"><Win/></Windows>",
         [](CTAView& v) {
             // The limit of five and the ban on duplicates belong to adding by hand; reading keeps
             // all seven equal taggings. The two left out have period 0 and no Study.
             EXPECT_EQ(v.GetTaggingStudies().size(), 7u);
             EXPECT_FALSE(v.IsShowTaggingLines());
             EXPECT_FALSE(v.IsShowTaggingTexts());
         }},
        {"main-pane keys outside the first Win are ignored", "",
         "<Windows Count=\"2\"><Win/><Win ColorKLine=\"X\" Order=\"Y\"><OverlapSymbol M=\"1\" C=\"600001\"/></Win></Windows>",
         [](CTAView& v) {
             // These keys belong to the main pane, so on the second Win they must leave the main
             // pane's values empty.
             EXPECT_EQ(v.GetOverlapCount(), 0);
             EXPECT_EQ(v.GetPane(0)->GetTaggingName(), "");
             EXPECT_EQ(v.GetPane(0)->GetQuantName(), "");
         }},
        {"a fourth overlay symbol stays out of the three slots", "",
         "<Windows Count=\"1\"><Win><OverlapSymbol M=\"1\" C=\"600001\"/><OverlapSymbol M=\"0\" C=\"\"/>"
         "<OverlapSymbol M=\"1\" C=\"600002\"/><OverlapSymbol M=\"2\" C=\"000001\"/><OverlapSymbol M=\"2\" C=\"000002\"/>"
         "</Win></Windows>",
         [](CTAView& v) {
             EXPECT_EQ(v.GetOverlapCount(), 3);
             // The element with the empty code takes no slot, so the last slot goes to the fourth
             // element of the file and the fifth finds none free.
             EXPECT_EQ(v.GetOverlapSymbol(2), (symbol_info{2, "000001"}));
         }},
        {"a Count outside 1 to 12 is clamped", "", "<Windows Count=\"40\">" + Wins(2) + "</Windows>",
         [](CTAView& v) {
             // Count 40 becomes 12, but only the two Win present are shown.
             EXPECT_EQ(v.GetWindowCount(), 12);
             EXPECT_EQ(v.GetShownPanes().size(), 2u);
         }},
        {"no Win leaves the main pane shown", "", "<Windows Count=\"0\"/>",
         [](CTAView& v) {
             EXPECT_EQ(v.GetWindowCount(), 1);
             // A fatal check, since the next line reads element 0.
             ASSERT_EQ(v.GetShownPanes().size(), 1u);
             EXPECT_EQ(v.GetShownPanes()[0], v.GetPane(0));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new view for each case, so nothing read from one file is left over for the next.
        CTAView view;
        ASSERT_TRUE(view.LoadSettings(ViewNode(c.inner, c.attributes)));
        c.check(view);
    }
}

TEST_F(TAViewSettings, WithoutWindowsTheReadingFails)
{
    CTAView view;
    EXPECT_TRUE(view.LoadSettings(Node{})) << "an empty element holds nothing to read";
    // The contrast to the empty element above: once the element holds something, a missing Windows
    // is an error, reported by an exception and not by the return value.
    EXPECT_THROW(view.LoadSettings(ViewNode("<Taggings/>", "HisType=\"102\"")), boost::property_tree::ptree_error);
    // The attributes are read before Windows is looked up and are not rolled back, so a caller
    // that catches the exception has a partly loaded view.
    EXPECT_EQ(view.GetHistoryType(), 102) << "what was read before stays";
}

TEST_F(TAViewSettings, ARoundTripRestoresAll)
{
    CTAView saved;
    // The route is text, first view, written node, second view. The values differ from one another
    // where they can, so that mixed-up attributes or panes would show.
    ASSERT_TRUE(saved.LoadSettings(ViewNode(
        "<Taggings><Tagging HisType=\"5\" Study=\"MACD\"/><Tagging HisType=\"102\" Study=\"多空对比\"/>"
        "<Tagging HisType=\"1001\" Study=\"KDJ\"/></Taggings><FixedSymbol CODE=\"600036\" SVCID=\"1\"/>"
        "<Windows Count=\"4\" Template=\"我的模板\">"
        "<Win Higth=\"2.5\" Study=\"MA\"><OverlapSymbol M=\"1\" C=\"600001\"/><OverlapSymbol M=\"2\" C=\"000001\"/></Win>"
        "<Win Study=\"VOL\" DefStudy=\"VOL\"><Overlap Study=\"MACD\"/><Overlap Study=\"KDJ\"/></Win>"
        "<Win Study=\"MACD\" DefStudy=\"主力操盘\" Higth=\"0.333333333333\"/><Win Study=\"MACD\"><Overlap Study=\"VOL\"/></Win></Windows>",
        "HisType=\"102\" DivMode=\"2\" AxisType=\"3\" SemiLog=\"true\" Linkage=\"1\" QuickBarPage=\"2\"")));
    Node written;
    ASSERT_TRUE(saved.SaveSettings(written));

    int wins = 0;
    // The comparison adds 1 for a Win and 0 for other children.
    for (const auto& [tag, child] : written.get_child("Windows")) wins += tag == "Win";
    EXPECT_EQ(wins, 12) << "twelve Win whatever the window count";
    // Reading accepts both forms of a boolean, but the written form is fixed per attribute:
    // SemiLog as a word, Linkage as a digit, although the input above had them the same way only
    // by choice.
    EXPECT_EQ(cx::raw_attribute(written, "SemiLog"), "true");
    EXPECT_EQ(cx::raw_attribute(written, "Linkage"), "1");
    EXPECT_EQ(cx::raw_attribute(written.get_child("Windows"), "Template"), "我的模板") << "UTF-8 in the file";

    // A second view, so that a value the writing left out cannot survive from the first.
    CTAView loaded;
    ASSERT_TRUE(loaded.LoadSettings(written));
    EXPECT_EQ(loaded.GetHistoryType(), 102);
    EXPECT_EQ(loaded.GetDivMode(), 2);
    EXPECT_EQ(loaded.GetAxisType(), 3);
    EXPECT_TRUE(loaded.IsSemiLog());
    EXPECT_TRUE(loaded.IsLinkage());
    EXPECT_EQ(loaded.GetFixedSymbol(), (symbol_info{1, "600036"}));
    EXPECT_EQ(loaded.GetTemplateName(), Gbk("我的模板"));
    // Periods and formulas are two lists matched by position, so the order must survive in both.
    EXPECT_EQ(loaded.GetTaggingHisTypes(), (std::vector<unsigned short>{5, 102, 1001}));
    EXPECT_EQ(loaded.GetTaggingStudies(), (std::vector<std::string>{"MACD", Gbk("多空对比"), "KDJ"}));
    EXPECT_EQ(loaded.GetOverlapCount(), 2);
    EXPECT_EQ(loaded.GetOverlapSymbol(1), (symbol_info{2, "000001"}));
    EXPECT_EQ(loaded.GetWindowCount(), 4);
    EXPECT_EQ(loaded.GetWeight(0), 2.5);
    // Compared exactly, so the written text must keep all twelve decimals.
    EXPECT_EQ(loaded.GetWeight(2), 0.333333333333);
    EXPECT_EQ(loaded.GetDefStudy(1), "VOL");
    // Runs over all twelve panes, including the eight beyond the window count, which are written
    // too.
    for (int n = 0; n < CTAView::kMaxPanes; ++n) {
        SCOPED_TRACE(n);
        std::vector<std::string> before, after;
        saved.GetPane(n)->GetOverlayFormulaNames(before);
        loaded.GetPane(n)->GetOverlayFormulaNames(after);
        EXPECT_EQ(after, before);
        EXPECT_EQ(loaded.GetPane(n)->GetFormulaName(0), saved.GetPane(n)->GetFormulaName(0));
    }
    EXPECT_EQ(loaded.GetDefStudy(2), Gbk("主力操盘"));
    // Checked against literal names, because the loop above would also pass if both views had lost
    // their overlays.
    std::vector<std::string> overlays;
    loaded.GetPane(1)->GetOverlayFormulaNames(overlays);
    EXPECT_EQ(overlays, (std::vector<std::string>{"MACD", "KDJ"}));
}

}  // namespace
}  // namespace ta_view_test

namespace ta_view_test {
namespace {

// The page reader hears of a chart element without "Windows": the page is not loaded.
TEST_F(TAViewSettings, APageWhoseChartLacksWindowsIsNotLoaded)
{
    // The page reader creates the chart from its view type, so the chart views must be registered
    // before a layout is read.
    RegisterChartViews();
    CPageFrame* pages = MakePages(MakeFrame());
    // Both layouts differ only in the content of the chart element, so the result can only depend
    // on Windows being there.
    for (const bool withWindows : {false, true}) {
        SCOPED_TRACE(withWindows);
        std::string layout = page_test::OneCellLayout(7);
        const std::string plain = "<VIEW ViewType=\"7\"/>";
        // Swaps the generated empty chart element for one with content. If the layout text no
        // longer held that exact element, find would give npos and replace would throw, so the
        // test cannot pass unnoticed on an unchanged layout.
        layout.replace(layout.find(plain), plain.size(),
                       std::string("<VIEW ViewType=\"7\" HisType=\"102\">") +
                           (withWindows ? "<Windows Count=\"1\"><Win/></Windows>" : "<Taggings/>") + "</VIEW>");
        WriteFile("in.xml", layout);
        CPageFrame::Page page;
        page.Name = "P";
        page.root = std::make_unique<CSSplitter>(pages, nullptr);
        // The chart's LoadSettings throws without Windows; at page level this must arrive as false
        // and not as an exception.
        EXPECT_EQ(pages->LoadPageLayout(page, tree / "in.xml"), withWindows);
    }
}

}  // namespace
}  // namespace ta_view_test
