// The intraday view's settings in its VIEW element: read back as written, the required
// elements, and what loading ignores or clamps.
#include "app/charts/pane_quick_bar.h"
#include "app/charts/ta_study.h"
#include "data/xmincontext.h"
#include "tests/app/chartviews/min_view_world.h"

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <sstream>
#include <string>

using namespace min_view_test;

namespace {

using Node = CBaseView::SettingsNode;

// A VIEW element of the intraday view with the children given as XML text.
Node ViewNode(const std::string& children, int workMode = 0)
{
    // The children go in as raw XML between the VIEW tags, so a caller can pass one element,
    // several in a row, or none.
    std::istringstream in("<VIEW ViewType=\"6\" GroupID=\"0\" WorkMode=\"" + std::to_string(workMode) +
                          "\" FoldType=\"0\" DefaultActive=\"0\">" + children + "</VIEW>");
    Node doc;
    boost::property_tree::read_xml(in, doc);
    // read_xml puts VIEW below a nameless document root. Returning the child lets paths start
    // inside the element, as in "Overlap.Symbol.C", and this is the level at which LoadSettings
    // and SaveSettings work.
    return doc.get_child("VIEW");
}

// Together with kNoOverlays this is the smallest VIEW content that loads. Days is 3 so that a test
// can see the value arrive, and kNoOverlays shows that an empty Overlap is enough as long as the
// element is there.
const std::string kMin = "<Min Days=\"3\" Study=\"RSI\"/>";
const std::string kNoOverlays = "<Overlap/>";

class MinViewSettings : public MinViewWorld {};

TEST_F(MinViewSettings, SavedSettingsReadBackIntoAFreshView)
{
    view->ApplySymbol(kStock);
    view->SetDays(4);
    view->OnCommand(39011);  // WR
    view->AddChosenOverlay(kIndex);
    view->PinSymbol(kFutures);
    view->OnQuickBarCommand(CMinView::kIndicator);
    Node saved;
    ASSERT_TRUE(view->SaveSettings(saved));
    // The dotted path takes the first Symbol child under Overlap, here the overlay added from
    // kIndex, whose code is 399001.
    EXPECT_EQ(saved.get<std::string>("Overlap.Symbol.C"), "399001");

    // A second view does the loading, so the values checked below can come from the saved node and
    // not from state that `view` still holds.
    auto* copy = CreateViewOf<CMinView>(frame, CRect(0, 0, 800, 600));
    ASSERT_TRUE(copy->LoadSettings(saved));
    EXPECT_EQ(copy->GetDays(), 4);
    EXPECT_EQ(copy->GetIndicatorPane().GetFormulaName(0), "WR");
    EXPECT_EQ(copy->GetOverlayCount(), 1);
    EXPECT_EQ(copy->GetPinnedSymbol(), kFutures);
    EXPECT_EQ(copy->GetStudyKind(), CMinView::kIndicator);
}

TEST_F(MinViewSettings, MinAndOverlapAreRequired)
{
    // The first pass has Overlap without Min and the second has Min without Overlap, so either one
    // missing is enough to make loading throw.
    for (const std::string& children : {kNoOverlays, kMin}) {
        view->ApplySymbol(kStock);
        EXPECT_THROW(view->LoadSettings(ViewNode(children)), boost::property_tree::ptree_bad_path) << children;
    }
    EXPECT_TRUE(view->LoadSettings(ViewNode(kMin + kNoOverlays)));
    EXPECT_EQ(view->GetDays(), 3);
}

TEST_F(MinViewSettings, APageWhoseIntradayCellLacksTheRequiredElementsIsNotLoaded)
{
    RegisterMinView();
    WriteSystemPages("<PAGE Name=\"Bad\" FilePath=\"bad.xml\" IsSys=\"1\" Cmd=\"4440\"/>\n"
                     "<PAGE Name=\"Good\" FilePath=\"good.xml\" IsSys=\"1\" Cmd=\"4441\"/>\n");
    const std::string bare = page_test::OneCellLayout(6), cell = "<VIEW ViewType=\"6\"/>";
    std::string good = bare;
    // The self-closing cell is swapped for one with both required elements, which leaves them as
    // the difference between the two page files. If OneCellLayout stopped writing exactly this
    // cell text, find would give npos and replace would throw.
    good.replace(good.find(cell), cell.size(), "<VIEW ViewType=\"6\">" + kMin + kNoOverlays + "</VIEW>");
    WriteFile("Pages/bad.xml", bare);
    WriteFile("Pages/good.xml", good);
    CPageFrame* pages = MakePages(MakeFrame(CSize(800, 600)));
    EXPECT_FALSE(pages->ShowPage("Bad"));
    // The whole list is compared, so the failed load must give exactly one message box. It is
    // checked before the good page is shown, which then proves that a failed page does not block a
    // later one.
    EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{L"读取页面文件失败:Bad"});
    EXPECT_TRUE(pages->ShowPage("Good"));
}

TEST_F(MinViewSettings, LoadingIgnoresWhatNamesNothing)
{
    struct Case {
        std::string extra;
        int kind;
        symbol_info pinned;
    };
    // Ids 0 and 9 and a pin with an empty code leave the defaults in place: kVolume and an empty
    // symbol. The Study="RSI" in kMin does not change the kind either, since the first case still
    // ends at kVolume.
    const Case cases[] = {
        {"<StudyQuickID>0</StudyQuickID>", CMinView::kVolume, {}},
        {"<StudyQuickID>9</StudyQuickID>", CMinView::kVolume, {}},
        {"<StudyQuickID>4</StudyQuickID>", CMinView::kVolumeRatio, {}},
        {"<FixedSymbol CODE=\"\" SVCID=\"1\"/>", CMinView::kVolume, {}},
        {"<FixedSymbol CODE=\"600000\" SVCID=\"1\"/>", CMinView::kVolume, {1, "600000"}},
    };
    for (const Case& c : cases) {
        // A new view for each case keeps the kind or pin loaded by one case from showing up in the
        // next.
        auto* fresh = CreateViewOf<CMinView>(frame, CRect(0, 0, 800, 600));
        ASSERT_TRUE(fresh->LoadSettings(ViewNode(kMin + kNoOverlays + c.extra))) << c.extra;
        EXPECT_EQ(fresh->GetStudyKind(), c.kind) << c.extra;
        EXPECT_FALSE(fresh->IsRelatedShown()) << c.extra;
        EXPECT_EQ(fresh->GetPinnedSymbol(), c.pinned) << c.extra;
    }
}

TEST_F(MinViewSettings, AtMostThreeOverlaysAreReadAndKindZeroIsSkipped)
{
    // The kinds in order are 0, 1, 2, 1, 3. The leading 0 is skipped without using up a place, so
    // 1, 2 and 1 fill the three places and the 3 is dropped. If the 0 counted, the result would be
    // just 1 and 2.
    const std::string overlap = "<Overlap>"
                                "<Symbol><Ty>0</Ty></Symbol>"
                                "<Symbol><Ty>1</Ty><S>1</S><C>000002</C></Symbol>"
                                "<Symbol><Ty>2</Ty></Symbol>"
                                "<Symbol><Ty>1</Ty><S>5</S><C>CU2401</C></Symbol>"
                                "<Symbol><Ty>3</Ty></Symbol>"
                                "</Overlap>";
    ASSERT_TRUE(view->LoadSettings(ViewNode(kMin + overlap)));
    EXPECT_EQ(view->GetOverlayCount(), 3);
    Node saved;
    view->SaveSettings(saved);
    std::vector<std::string> kinds;
    for (const auto& [tag, child] : saved.get_child("Overlap")) kinds.push_back(child.get<std::string>("Ty"));
    EXPECT_EQ(kinds, (std::vector<std::string>{"1", "2", "1"}));
}

TEST_F(MinViewSettings, WorkModeTwoEmptiesThePeriodBar)
{
    // The bar must hold entries beforehand, or the zero count after loading would prove nothing.
    ASSERT_GT(view->GetPeriodBar().GetCount(), 0);
    ASSERT_TRUE(view->LoadSettings(ViewNode(kMin + kNoOverlays, 2)));
    EXPECT_EQ(view->GetPeriodBar().GetCount(), 0);
}

}  // namespace
