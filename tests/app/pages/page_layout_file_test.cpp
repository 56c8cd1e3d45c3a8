// Page layout files: reading rectangles, sizes and cells; what a page writes and when; a file
// written back unchanged; a failed write; a page that could not be read.
#include "app/config/config_xml.h"
#include "tests/app/pages/page_world.h"

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <filesystem>
#include <sstream>

using namespace page_test;
using namespace qen::winui::testing;

namespace {

namespace cx = config_xml;

// Reads and writes layouts through the page frame's own functions, on Page objects held by the
// test. Most tests here never show the page, so no page list is needed in SetUp.
class LayoutFileTest : public PageWorld {
protected:
    void SetUp() override
    {
        PageWorld::SetUp();
        frame = MakeFrame();
        pages = MakePages(frame);
    }

    // A page of the frame whose grid is read from the text.
    CPageFrame::Page Read(const std::string& text, bool* loaded = nullptr)
    {
        // Each call overwrites the same file, so a test that needs an earlier text must keep it
        // itself.
        WriteFile("in.xml", text);
        CPageFrame::Page page;
        page.Name = "P";
        // The root has to exist before the read, which fills this table. Its parent is the page
        // frame's window, so views made by the read get a real window to live in.
        page.root = std::make_unique<CSSplitter>(pages, nullptr);
        const bool ok = pages->LoadPageLayout(page, tree / "in.xml");
        // The page is returned even when the read fails, holding whatever was read until then;
        // callers that care pass the flag.
        if (loaded) *loaded = ok;
        return page;
    }

    // Wraps a splitter's attributes and cells in a minimal page. Both texts go in as they are, so
    // a test can also build a damaged layout.
    static std::string Splitter(const std::string& attributes, const std::string& grids = std::string())
    {
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<PAGE><SPLITTER " + attributes + ">" + grids +
               "</SPLITTER></PAGE>";
    }

    // Takes the sizes from the table itself, which shows what it holds after missing values were
    // filled in and surplus ones dropped.
    static std::vector<int> Sizes(const CSSplitter& table, bool rows)
    {
        std::vector<int> out;
        for (int i = 0; i < (rows ? table.GetRows() : table.GetColumns()); ++i)
            out.push_back(rows ? table.GetRowHeight(i) : table.GetColumnWidth(i));
        return out;
    }

    TestFrame* frame = nullptr;
    CPageFrame* pages = nullptr;
};

TEST_F(LayoutFileTest, RectanglesAndSizesAreReadAsFarAsTheyGo)
{
    // The file orders a rectangle as left, right, top, bottom, so "10,300,20,400" becomes
    // CRect(10, 20, 300, 400). Three numbers leave it empty. Rows without a height get 20, as in
    // 50, 20, 20 for three rows with one value given, and values beyond the last row are dropped:
    // "90,40,7" for one row gives 90.
    const struct {
        std::string attributes;
        CRect rect;
        std::vector<int> heights;
    } cases[] = {
        {"Rows=\"1\" Cols=\"1\" Rect=\"10,300,20,400\" RowH=\"380\"", CRect(10, 20, 300, 400), {380}},
        {"Rows=\"1\" Cols=\"1\" Rect=\"10,300,20\"", CRect(), {20}},
        {"Rows=\"3\" Cols=\"1\" Rect=\"0,10,0,90\" RowH=\"50\"", CRect(0, 0, 10, 90), {50, 20, 20}},
        {"Rows=\"1\" Cols=\"1\" Rect=\"0,10,0,90\" RowH=\"90,40,7\"", CRect(0, 0, 10, 90), {90}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        bool loaded = false;
        const CPageFrame::Page page = Read(Splitter(c.attributes), &loaded);
        // Short or overlong lists do not count as errors: every case here is a successful read.
        EXPECT_TRUE(loaded);
        EXPECT_EQ(page.root->GetRect(), c.rect);
        EXPECT_EQ(Sizes(*page.root, true), c.heights);
    }
}

TEST_F(LayoutFileTest, CellsOutsideTheGridAreSkippedAndMissingPartsFailTheRead)
{
    // Taken before the read, to show that a skipped cell does not even create a view that is then
    // thrown away.
    const size_t views = single<CViewManager>().GetViewCount();
    bool loaded = false;
    CPageFrame::Page page = Read(Splitter("Rows=\"1\" Cols=\"1\"", "<GRID Col=\"0\" ViewType=\"1\"><VIEW/></GRID>"
                                                                   "<GRID Row=\"4\" Col=\"0\" ViewType=\"1\"><VIEW/></GRID>"),
                                 &loaded);
    // One cell lacks its Row and the other names row 4 of a one-row grid. Both are passed over and
    // the read still succeeds, unlike the missing parts below.
    EXPECT_TRUE(loaded);
    EXPECT_EQ(single<CViewManager>().GetViewCount(), views);
    EXPECT_EQ(page.root->GetViewCount(), 0);

    // Each text fails the read for its own reason: a cell without the element its type calls for,
    // a type 28 that fails although its VIEW is there, a row count that is no number, a grid of
    // 10,000,000,000 cells, and a page without a splitter.
    const std::string broken[] = {
        Splitter("Rows=\"1\" Cols=\"1\"", "<GRID Row=\"0\" Col=\"0\" ViewType=\"1\"/>"),      // no VIEW
        Splitter("Rows=\"1\" Cols=\"1\"", "<GRID Row=\"0\" Col=\"0\" ViewType=\"0\"/>"),      // no SPLITTER
        Splitter("Rows=\"1\" Cols=\"1\"", "<GRID Row=\"0\" Col=\"0\" ViewType=\"28\"><VIEW/></GRID>"),
        Splitter("Rows=\"two\" Cols=\"1\""),
        Splitter("Rows=\"100000\" Cols=\"100000\""),
        "<PAGE/>",
    };
    for (const std::string& text : broken) {
        SCOPED_TRACE(text);
        Read(text, &loaded);
        EXPECT_FALSE(loaded);
    }
}

TEST_F(LayoutFileTest, APageOfOneCellWritesOneGridWithItsViewAndOnlyWhenModified)
{
    CPageFrame::Page page = Read(Splitter("Rows=\"1\" Cols=\"1\"", "<GRID Row=\"0\" Col=\"0\" ViewType=\"1\"><VIEW/></GRID>"));
    const std::string out = tree / "out.xml";
    // Saving an unmodified page counts as success, so true does not prove that a file was written;
    // the missing file does.
    EXPECT_TRUE(pages->SavePageLayout(page, out));
    EXPECT_FALSE(std::filesystem::exists(out)) << "not modified: nothing written";

    page.modified = true;
    ASSERT_TRUE(pages->SavePageLayout(page, out));
    // A successful write clears the flag, so saving again without a change would write nothing.
    EXPECT_FALSE(page.modified);
    cx::pt::ptree doc;
    ASSERT_EQ(cx::read_file(out, doc), cx::read_result::ok);
    const cx::pt::ptree& splitter = doc.get_child("PAGE.SPLITTER");
    EXPECT_EQ(cx::raw_attribute(splitter, "Rows"), "1");
    EXPECT_EQ(cx::raw_attribute(splitter, "Cols"), "1");
    EXPECT_EQ(splitter.count("GRID"), 1u);
    const cx::pt::ptree& grid = splitter.get_child("GRID");
    EXPECT_EQ(cx::raw_attribute(grid, "Row"), "0");
    EXPECT_EQ(cx::raw_attribute(grid, "Col"), "0");
    EXPECT_EQ(cx::raw_attribute(grid, "ViewType"), "1");
    // The type is written on the cell and again on its view, although the VIEW that was read had
    // no attributes.
    EXPECT_EQ(cx::raw_attribute(grid.get_child("VIEW"), "ViewType"), "1");
}

// As the program writes them: a nested table, a fold mask, fixed and minimum sizes, and views of
// types whose classes are not built yet with settings of their own.
const char kNested[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<PAGE>\n"
    "\t<SPLITTER Rows=\"2\" Cols=\"2\" Rect=\"0,400,0,300\" RowH=\"100,200\" ColW=\"150,250\" FoldMask=\"2\">\n"
    "\t\t<GRID Row=\"0\" Col=\"0\" MinW=\"30\" MinH=\"20\" FixW=\"150\" FixH=\"0\" ViewType=\"3\">\n"
    "\t\t\t<VIEW ViewType=\"3\" GroupID=\"1\" WorkMode=\"2\" FoldType=\"0\" DefaultActive=\"1\" Columns=\"103,201\">\n"
    "\t\t\t\t<SORT Item=\"202\"/>\n"
    "\t\t\t</VIEW>\n"
    "\t\t</GRID>\n"
    "\t\t<GRID Row=\"0\" Col=\"1\" MinW=\"0\" MinH=\"0\" FixW=\"0\" FixH=\"0\" ViewType=\"1\">\n"
    "\t\t\t<VIEW ViewType=\"1\" GroupID=\"0\" WorkMode=\"0\" FoldType=\"2\" DefaultActive=\"0\"/>\n"
    "\t\t</GRID>\n"
    "\t\t<GRID Row=\"1\" Col=\"0\" MinW=\"0\" MinH=\"0\" FixW=\"0\" FixH=\"200\" ViewType=\"26\">\n"
    "\t\t\t<VIEW ViewType=\"26\" GroupID=\"0\" WorkMode=\"0\" FoldType=\"0\" DefaultActive=\"0\"/>\n"
    "\t\t</GRID>\n"
    "\t\t<GRID Row=\"1\" Col=\"1\" MinW=\"0\" MinH=\"0\" FixW=\"0\" FixH=\"0\" ViewType=\"0\">\n"
    "\t\t\t<SPLITTER Rows=\"2\" Cols=\"2\" Rect=\"150,400,100,300\" RowH=\"80,120\" ColW=\"100,150\">\n"
    "\t\t\t\t<GRID Row=\"0\" Col=\"0\" MinW=\"0\" MinH=\"0\" FixW=\"0\" FixH=\"0\" ViewType=\"6\">\n"
    "\t\t\t\t\t<VIEW ViewType=\"6\" GroupID=\"1\" WorkMode=\"0\" FoldType=\"0\" DefaultActive=\"0\"/>\n"
    "\t\t\t\t</GRID>\n"
    "\t\t\t\t<GRID Row=\"0\" Col=\"1\" MinW=\"0\" MinH=\"0\" FixW=\"0\" FixH=\"0\" ViewType=\"7\">\n"
    "\t\t\t\t\t<VIEW ViewType=\"7\" GroupID=\"1\" WorkMode=\"0\" FoldType=\"0\" DefaultActive=\"0\"/>\n"
    "\t\t\t\t</GRID>\n"
    "\t\t\t\t<GRID Row=\"1\" Col=\"0\" MinW=\"0\" MinH=\"0\" FixW=\"0\" FixH=\"0\" ViewType=\"1\">\n"
    "\t\t\t\t\t<VIEW ViewType=\"1\" GroupID=\"0\" WorkMode=\"0\" FoldType=\"0\" DefaultActive=\"0\"/>\n"
    "\t\t\t\t</GRID>\n"
    "\t\t\t\t<GRID Row=\"1\" Col=\"1\" MinW=\"0\" MinH=\"0\" FixW=\"0\" FixH=\"0\" ViewType=\"9\">\n"
    "\t\t\t\t\t<VIEW ViewType=\"9\" GroupID=\"0\" WorkMode=\"0\" FoldType=\"0\" DefaultActive=\"0\"/>\n"
    "\t\t\t\t</GRID>\n"
    "\t\t\t</SPLITTER>\n"
    "\t\t</GRID>\n"
    "\t</SPLITTER>\n"
    "</PAGE>\n";

// Compares whole texts, so the order of attributes, the tabs and line ends count too. Settings
// such as Columns and the SORT child must survive although no class here reads them.
TEST_F(LayoutFileTest, ANestedPageIsWrittenBackByteForByte)
{
    bool loaded = false;
    CPageFrame::Page page = Read(kNested, &loaded);
    ASSERT_TRUE(loaded);
    // Three views in the outer table and four in the nested one. The outer cell of type 0 holds
    // the nested table and is not counted as a view itself.
    EXPECT_EQ(page.root->GetViewCount(), 7);
    // Reading leaves the page unmodified, and without this the save would return true and write no
    // file.
    page.modified = true;
    ASSERT_TRUE(pages->SavePageLayout(page, tree / "out.xml"));
    EXPECT_EQ(ReadFile("out.xml"), kNested);
}

TEST_F(LayoutFileTest, AFailedWriteKeepsTheOldFileAndThePageModified)
{
    CPageFrame::Page page = Read(kNested);
    WriteFile("old.xml", "the old layout");
    // The save writes to the target's name plus ".tmp" first. A folder of that name blocks it, so
    // the failure comes before the old file is touched.
    std::filesystem::create_directories(tree / "old.xml.tmp");  // the new text cannot be written
    page.modified = true;
    EXPECT_FALSE(pages->SavePageLayout(page, tree / "old.xml"));
    // The flag stays set after a failure, so a later save tries again instead of treating the
    // change as stored.
    EXPECT_TRUE(page.modified);
    EXPECT_EQ(ReadFile("old.xml"), "the old layout");
}

TEST_F(LayoutFileTest, ACellWithoutViewIsWrittenAsAPlainView)
{
    CPageFrame::Page page;
    page.root = std::make_unique<CSSplitter>(pages, nullptr);
    // One row of two cells, built in memory with nothing put into them.
    page.root->Split(1, 2);
    page.modified = true;
    ASSERT_TRUE(pages->SavePageLayout(page, tree / "in.xml"));
    bool loaded = false;
    const CPageFrame::Page again = Read(ReadFile("in.xml"), &loaded);
    EXPECT_TRUE(loaded);
    // Both empty cells come back holding a view. A cell written without one would fail the next
    // read, as the broken layouts above show.
    EXPECT_EQ(again.root->GetViewCount(), 2);
}

// A page shown from what a failed read left must not replace its good file, neither at the
// frame's close nor after a bar is dragged.
TEST_F(LayoutFileTest, APageThatFailedToLoadIsNeverWrittenOverItsFile)
{
    // The cell of type 1 can be read and the one of type 28 cannot, so the failed read leaves a
    // page that is incomplete but can be shown.
    const std::string layout = RowLayout({1, 28});
    WriteFile("Pages/bad.xml", layout);
    WriteFile("Pages/good.xml", OneCellLayout(1));
    WriteSystemPages("<PAGE Name=\"Good\" FilePath=\"good.xml\" IsSys=\"1\" Cmd=\"4401\"/>\n"
                     "<PAGE Name=\"Bad\" FilePath=\"bad.xml\" IsSys=\"1\" Cmd=\"4402\"/>\n");
    // The lists were written after SetUp had made the page frame, so they have to be read again
    // here.
    pages->LoadAllPages();
    ASSERT_TRUE(pages->ShowPage("Good"));
    EXPECT_FALSE(pages->ShowPage("Bad"));
    // The second attempt is accepted, which makes the incomplete page current and open to changes:
    // the state in which a save could do harm.
    ASSERT_TRUE(pages->ShowPage("Bad")) << "shown from what was read";

    pages->GetCurrentPage()->modified = true;
    // Saving this page by itself reports failure and keeps the flag, while SaveAllPages below
    // passes over it and still returns true.
    EXPECT_FALSE(pages->SaveCurrentPage());
    EXPECT_TRUE(pages->GetCurrentPage()->modified);
    EXPECT_TRUE(pages->SaveAllPages());
    EXPECT_EQ(ReadFile("Pages/bad.xml"), layout);
    // The compact text made by OneCellLayout differs from the indented form the program writes, so
    // any write of the page shows up here.
    EXPECT_NE(ReadFile("Pages/good.xml"), OneCellLayout(1)) << "the good page is written";

    // A bar dragged between the two cells.
    CRect first;
    pages->GetSplitter()->GetRect(0, 0, first);
    // A point on the right edge of the first cell at half its height, which is where the bar
    // between the two cells can be gripped.
    const CPoint bar(first.right, first.CenterPoint().y);
    MouseDown(pages, bar);
    MouseMove(pages, CPoint(bar.x + 20, bar.y));
    MouseUp(pages, CPoint(bar.x + 20, bar.y));
    Pump();
    CRect moved;
    pages->GetSplitter()->GetRect(0, 0, moved);
    // Without this check an unchanged file could just mean that the mouse missed the bar.
    EXPECT_EQ(moved.right, first.right + 20) << "the bar moved";
    EXPECT_EQ(ReadFile("Pages/bad.xml"), layout);
}

}  // namespace
