// The K-line pane's drawing state machine driven by routed mouse input: placing, moving and
// deleting drawings into the real drawing store with the configured default styles, the
// announcement that reaches the main frame, and the mark lines written into the alert record.
#include "app/alerts/tas_alerter.h"
#include "app/charts/chart_board.h"
#include "app/charts/draw_manager.h"
#include "app/charts/ta_study_links.h"
#include "app/config/config.h"
#include "app/shell/frame/frame_manager.h"
#include "app/shell/frame/study_links.h"
#include "platform/winui/dialog.h"
#include "platform/winui/testing.h"
#include "tests/app/charts/ta_study_input_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using namespace ta_study_test;
using chart_test::PostedMessage;

// One instance serves the whole process, so the drawing store, configuration and alerts keep their
// content from test to test unless the fixture puts them back.
template <class T>
T& single() { return boost::serialization::singleton<T>::get_mutable_instance(); }

const symbol_info kSymbol{1, "600000"};
// Both prices lie within the closes of 10 to 24.5, far enough apart that a press on one line
// cannot be taken for the other.
constexpr float kMark1 = 22, kMark2 = 12;

std::vector<double> Rising(int count) {
    std::vector<double> closes;
    for (int i = 0; i < count; ++i) closes.push_back(10 + 0.5 * i);
    return closes;
}

// Reads the store and not the pane, so it shows what was really saved. An empty formula name
// stands for the main chart; an indicator pane stores under its formula.
std::vector<XDrawRecord> StoredRecords(const std::string& formula = std::string(), uint16_t period = 101) {
    std::shared_ptr<XDrawData> set;
    EXPECT_TRUE(single<XDrawManager>().GetDrawData(kSymbol, period, set, formula));
    return set ? set->Records() : std::vector<XDrawRecord>{};
}

// Looked up by symbol without a period, so these drawings are shared by the symbol's charts of
// different periods.
std::vector<XDrawRecord> SymbolWideRecords() {
    std::shared_ptr<XDrawData> set;
    EXPECT_TRUE(single<XDrawManager>().GetDrawData(kSymbol, set));
    return set ? set->Records() : std::vector<XDrawRecord>{};
}

// Needs neither symbol nor period: one set shared across symbols.
std::vector<XDrawRecord> AnySymbolRecords() {
    std::shared_ptr<XDrawData> set;
    EXPECT_TRUE(single<XDrawManager>().GetAnySymbolDrawData(set));
    return set ? set->Records() : std::vector<XDrawRecord>{};
}

// A missing file gives an empty string, so a search for text in it fails as it should.
std::string FileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class StudyDrawing : public StudyInputTest {
protected:
    void SetUp() override {
        StudyInputTest::SetUp();
        // The store is cleared on the way in as well as out, so a drawing left by another test
        // cannot change the counts.
        ClearStore();
        ASSERT_TRUE(CreateTop(frame, 0, 0, 50, 50));
        // The frame manager has to know the main frame before a drawing is announced, since the
        // links installed next carry the announcement there.
        single<CFrameManager>().Reset();
        single<CFrameManager>().SetMainFrame(&frame);
        velmor::InstallStudyLinks();
        // Copied before the segment style is set below, so that TearDown can bring back the
        // configuration as it was.
        m_savedDefaults = Defaults();
        UserDrawStyle segment;
        segment.LineStyle = 2, segment.LineColor = 0x123456, segment.LineWidth = 2, segment.FontSize = 14;
        // Set on purpose although a new drawing should not have it: the placement test expects 0
        // there, which shows that the extension is not taken over.
        segment.HorExtend = 1;
        Defaults().SetStyle(kDrawSegment, segment);
    }
    void TearDown() override {
        Defaults() = m_savedDefaults;
        // Empty links and a reset manager let go of the frame before its window is destroyed
        // further down.
        GetStudyLinks() = XStudyLinks{};
        single<CFrameManager>().Reset();
        single<TAS_Alerter>().ClearSymbols();
        ClearStore();
        frame.DestroyWindow();
        StudyInputTest::TearDown();
    }
    static CUserDrawConfig& Defaults() { return single<CConfig>().GetUserDrawConfig(); }
    // Empties the places these tests write to: the day period of the main chart and of SUBIND, the
    // symbol-wide set and the set for any symbol. A test that uses another period or formula must
    // add it here.
    static void ClearStore() {
        std::shared_ptr<XDrawData> set;
        auto& store = single<XDrawManager>();
        for (const std::string& name : {std::string(), std::string("SUBIND")})
            if (store.GetDrawData(kSymbol, 101, set, name)) set->Clear();
        if (store.GetDrawData(kSymbol, set)) set->Clear();
        if (store.GetAnySymbolDrawData(set)) set->Clear();
    }
    // Period 101 and kSymbol match the keys that StoredRecords and ClearStore use; with others the
    // helpers would look in the wrong set.
    std::unique_ptr<XWTAStudy> DayPane() { return Pane(taf_test::MakeData(ClosingAt(Rising(30)), 101, kSymbol)); }
    // The announcements that reached the main frame since the last call.
    std::vector<PostedMessage> Announced() {
        // Reading also empties the frame's list, so a later call reports new announcements alone.
        auto out = frame.Delivered();
        frame.posted.clear();
        return out;
    }
    // The records as the chart shows them, which can differ from the stored ones when prices are
    // adjusted for dividends.
    static std::vector<XDrawRecord> BoardRecords(XWTAStudy& pane) {
        std::vector<XDrawRecord> records;
        pane.GetBoard()->GetRecords(records);
        return records;
    }
    // The segment from bar 5 at 14 to bar 20 at 22, placed by mouse and left selected.
    XDrawRecord PlaceSegment(XWTAStudy& pane) {
        pane.SetDrawTool(kDrawSegment);
        host.Drag(At(pane, 5, 14), At(pane, 20, 22));
        const auto records = BoardRecords(pane);
        EXPECT_EQ(records.size(), 1u);
        // Throws away the announcement of the placement itself, so that a test counts from zero.
        Announced();
        // EXPECT does not stop the function, so an empty board must not reach front().
        return records.empty() ? XDrawRecord{} : records.front();
    }

    chart_test::StudyInstallation installation;
    chart_test::StudyHost frame;

private:
    CUserDrawConfig m_savedDefaults;
};

TEST_F(StudyDrawing, TwoAnchorToolAddsADrawingOnlyWhenDragged) {
    // Both cases press at bar 5 and price 14. Releasing at the same point adds nothing, while
    // ending at bar 20 and price 22 adds one drawing with one announcement.
    const struct {
        const char* name;
        int toBar;
        double toPrice;
        size_t added;
    } cases[] = {{"released where pressed", 5, 14, 0}, {"dragged", 20, 22, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The store outlives the pane, so without this the second pass could find the first one's
        // drawing.
        ClearStore();
        auto pane = DayPane();
        pane->SetDrawTool(kDrawSegment);
        host.Drag(At(*pane, 5, 14), At(*pane, c.toBar, c.toPrice));
        // The tool is given back and the state is idle after the release, even if nothing was
        // placed.
        EXPECT_EQ(pane->GetDrawState(), XWTAStudy::kIdle);
        EXPECT_EQ(pane->GetDrawTool(), 0);
        const auto stored = StoredRecords();
        ASSERT_EQ(stored.size(), c.added);
        const auto announced = Announced();
        ASSERT_EQ(announced.size(), c.added);
        if (c.added == 0) continue;
        const XDrawRecord& r = stored[0];
        EXPECT_EQ(r.type, kDrawSegment);
        EXPECT_EQ(r.historyType, 101);
        EXPECT_EQ(r.pointCount, 2);
        // Anchors are kept as bar times and not as pixels or indices, so they stay on their bars
        // when the chart scrolls.
        EXPECT_EQ(r.anchors[0], qen::xdatetime(pane->GetTAData()->m_vDatetime[5]));
        EXPECT_EQ(r.anchors[1], qen::xdatetime(pane->GetTAData()->m_vDatetime[20]));
        // A price from the mouse is only as fine as a pixel, hence the tolerance of two pixels'
        // worth.
        EXPECT_NEAR(r.prices[0], 14, 2 * PixelPrice(*pane));
        EXPECT_NEAR(r.prices[1], 22, 2 * PixelPrice(*pane));
        // The configured default style, without its extension.
        std::shared_ptr<XDrawData> set;
        single<XDrawManager>().GetDrawData(kSymbol, 101, set, "");
        ASSERT_EQ(set->Styles().size(), 1u);
        const XDrawStyle& s = set->Styles()[0];
        EXPECT_EQ(std::vector<int>({s.Clr, s.Sty, s.Wid, s.Ft, s.HorExtend, s.VerExtend}),
                  std::vector<int>({0x123456, 2, 2, 14, 0, 0}));
        EXPECT_EQ(announced[0].code, 25);
        EXPECT_EQ(announced[0].symbol.code, kSymbol.code);
        EXPECT_EQ(announced[0].historyType, 101);
        // For the main chart the formula parameter is present but empty, which is not the same as
        // a message without it.
        EXPECT_TRUE(announced[0].hasFormula);
        EXPECT_EQ(announced[0].formula, "");
        // The new drawing is selected.
        EXPECT_EQ(pane->GetSelectState(), 2);
    }
}

TEST_F(StudyDrawing, ForwardAdjustedChartStoresUnadjustedPrices) {
    auto data = taf_test::MakeData(ClosingAt(Rising(30)), 101, kSymbol);
    XdrData cash{};
    // The dividend falls on bar 15, between the anchors at bars 5 and 20, so the adjustment treats
    // the two prices differently.
    cash.date = data->m_vDatetime[15].get_date();
    cash.cash = 1.0f;
    data->m_vDividend = {cash};
    auto pane = Pane(data);
    // Set before the segment is placed, so the prices read from the mouse are adjusted ones and
    // have to be converted for the store.
    pane->SetDividenMode(DividenMode{XDrawData::kForward, qen::xdate()});
    PlaceSegment(*pane);
    const XDrawRecord shown = BoardRecords(*pane).front();
    std::shared_ptr<XDrawData> set;
    single<XDrawManager>().GetDrawData(kSymbol, 101, set, "");
    const XDrawRecord stored = set->Records().front();
    // The event lies between the anchors: only the later one is raised on the chart.
    EXPECT_EQ(stored.prices[0], shown.prices[0]);
    EXPECT_NE(stored.prices[1], shown.prices[1]);
    std::vector<XDrawRecord> back;
    // The opposite way: reading the stored record with the same mode and dividends must give the
    // shown prices again, up to float rounding.
    set->GetRecords(back, XDrawData::kForward, data->m_vDividend);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_NEAR(back[0].prices[0], shown.prices[0], 1e-3);
    EXPECT_NEAR(back[0].prices[1], shown.prices[1], 1e-3);
}

TEST_F(StudyDrawing, ThreeAnchorToolTakesItsThirdAnchorAtTheNextRelease) {
    auto pane = DayPane();
    pane->SetDrawTool(kDrawParallelLines);
    host.Drag(At(*pane, 5, 14), At(*pane, 15, 20));
    // The drag gives two of the three anchors, so the tool stays in the placing state and nothing
    // is stored yet.
    EXPECT_EQ(pane->GetDrawState(), XWTAStudy::kPlacing);
    EXPECT_TRUE(StoredRecords().empty());
    host.Move(At(*pane, 10, 12));
    // Press and release on the same spot are enough here, unlike for the first two anchors, which
    // take a drag.
    host.Press(At(*pane, 10, 12));
    host.Release(At(*pane, 10, 12));
    EXPECT_EQ(pane->GetDrawState(), XWTAStudy::kIdle);
    const auto stored = StoredRecords();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].type, kDrawParallelLines);
    EXPECT_EQ(stored[0].pointCount, 3);
    EXPECT_EQ(stored[0].anchors[2], qen::xdatetime(pane->GetTAData()->m_vDatetime[10]));
}

TEST_F(StudyDrawing, KeepPenKeepsTheToolButDeleteAllNeverStays) {
    // The pen is kept for a drawing tool when asked for. Delete-all falls back to 0 even then, so
    // a further click cannot wipe the chart again.
    const struct {
        bool keep;
        int tool, after;
    } cases[] = {{false, kDrawSegment, 0}, {true, kDrawSegment, kDrawSegment}, {true, kDrawDeleteAll, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.keep << "/" << c.tool);
        ClearStore();
        auto pane = DayPane();
        pane->SetKeepPen(c.keep);
        pane->SetDrawTool(c.tool);
        host.Drag(At(*pane, 5, 14), At(*pane, 20, 22));
        EXPECT_EQ(pane->GetDrawTool(), c.after);
        // A command is no drawing.
        EXPECT_EQ(StoredRecords().size(), c.tool == kDrawSegment ? 1u : 0u);
    }
}

TEST_F(StudyDrawing, MovingADrawingOrOneOfItsHandles) {
    const auto& times = [](XWTAStudy& pane, int bar) { return qen::xdatetime(pane.GetTAData()->m_vDatetime[bar]); };
    // The segment passes bar 10 at 14 + 8 * 5 / 15 = 16.6667. Pressed there and moved three bars
    // on, both anchors shift, 5 to 8 and 20 to 23. Pressed on its end at bar 20 and moved to bar
    // 25, that anchor follows and the first stays at 5.
    const struct {
        const char* name;
        int pressBar;
        double pressPrice;
        int releaseBar;
        double releasePrice;
        int firstBar, secondBar;  // where the anchors end up
        bool announced;
    } cases[] = {
        {"released at the drag start", 10, 16.6667, 10, 16.6667, 5, 20, false},
        {"whole drawing moved", 10, 16.6667, 13, 16.6667, 8, 23, true},
        {"second handle dragged", 20, 22, 25, 18, 5, 25, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClearStore();
        auto pane = DayPane();
        const XDrawRecord placed = PlaceSegment(*pane);
        // The segment's own point at the press bar (it runs from (5, 14) to (20, 22)).
        const double onLine = 14 + (22 - 14) * (c.pressBar - 5) / 15.0;
        // The release keeps the table's price distance but is measured from the point on the line.
        // For the handle this gives 18 - 22 + 22 = 18; for the other two cases the price does not
        // change.
        host.Drag(At(*pane, c.pressBar, onLine), At(*pane, c.releaseBar, c.releasePrice - c.pressPrice + onLine));
        EXPECT_EQ(pane->GetDrawState(), XWTAStudy::kIdle);
        const auto records = BoardRecords(*pane);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].anchors[0], times(*pane, c.firstBar));
        EXPECT_EQ(records[0].anchors[1], times(*pane, c.secondBar));
        // Compared exactly: a drag that ends where it began must not even round the prices.
        if (!c.announced) EXPECT_EQ(records[0].prices, placed.prices);
        EXPECT_EQ(Announced().size(), c.announced ? 1u : 0u);
        // Store and board must agree in the unmoved case as well as in the moved ones.
        EXPECT_EQ(StoredRecords().front().anchors, records[0].anchors);
    }
}

TEST_F(StudyDrawing, TextNoteTakesTheDialogsTextAndColourOrNoneWhenCancelled) {
    UserDrawStyle common;
    common.LineColor = 0x00ABCDEF;
    // The style kept under kDrawNone is the common default, used by tools that have none of their
    // own.
    Defaults().SetStyle(kDrawNone, common);
    const COLORREF chosen = RGB(1, 2, 3);
    // Stands in for the colour dialog: it writes the chosen colour back and reports that the
    // dialog was confirmed.
    qen::winui::testing::AnswerColorDialogs([chosen](COLORREF& color) {
        color = chosen;
        return true;
    });
    // The order matters: the confirmed case changes the common default, so the cancelled one,
    // which expects it untouched, has to run first.
    const struct {
        const char* name;
        bool confirmed;
        std::string text;
        int32_t color;
    } cases[] = {{"cancelled", false, "", 0x00ABCDEF}, {"confirmed", true, "\xd6\xa7\xb3\xc5", static_cast<int32_t>(chosen)}};
    const std::string file = XPath::GetUserPath() + "/UserDraw.xml";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClearStore();
        // Removed before each pass, so the file's presence afterwards shows that this pass wrote
        // it.
        std::filesystem::remove(file);
        // Takes the user's place while the dialog runs its modal loop; without it the release
        // below would wait for input that does not come.
        qen::winui::testing::OnModalLoop([&c](CWnd* dialog) {
            if (!c.confirmed) {
                static_cast<CDialog*>(dialog)->EndDialog(IDCANCEL);
                return;
            }
            // Text and colour go in before OK, as OK ends the dialog.
            dialog->SetDlgItemText(1092, L"支撑");
            dialog->SendMessage(WM_COMMAND, 1093, 0);  // the colour button
            dialog->SendMessage(WM_COMMAND, 1107, 0);  // OK
        });
        auto pane = DayPane();
        pane->SetDrawTool(kDrawTextNote);
        // A note has one anchor, so pressing and releasing at the same point places it, where a
        // segment would be dropped.
        host.Drag(At(*pane, 8, 15), At(*pane, 8, 15));
        // The hook refers to this pass's case by reference, so it is removed before the next pass
        // begins.
        qen::winui::testing::OnModalLoop(nullptr);
        const auto stored = StoredRecords();
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0].type, kDrawTextNote);
        // A cancelled dialog still leaves a note in the store, with empty text. The confirmed one
        // is stored as a narrow string, two characters in four bytes.
        EXPECT_EQ(stored[0].text, c.text);
        std::shared_ptr<XDrawData> set;
        single<XDrawManager>().GetDrawData(kSymbol, 101, set, "");
        ASSERT_EQ(set->Styles().size(), 1u);
        // Without a default of its own the note takes the common one, or the chosen colour.
        EXPECT_EQ(set->Styles()[0].Clr, c.color);
        // A confirmed colour becomes the common default and is written.
        UserDrawStyle saved;
        ASSERT_TRUE(Defaults().GetStyle(kDrawNone, saved));
        EXPECT_EQ(saved.LineColor, c.confirmed ? c.color : 0x00ABCDEF);
        EXPECT_EQ(std::filesystem::exists(file), c.confirmed);
    }
    qen::winui::testing::AnswerColorDialogs(nullptr);
}

TEST_F(StudyDrawing, PerspectiveWindowKeepsItsTimesAscending) {
    auto pane = DayPane();
    pane->SetDrawTool(kDrawPerspectiveWindow);
    // Dragged from right to left, so the anchors arrive as bar 20 and then bar 6; in the store
    // they stand as 6 and 20.
    host.Drag(At(*pane, 20, 15), At(*pane, 6, 15));
    const auto stored = SymbolWideRecords();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].anchors[0], qen::xdatetime(pane->GetTAData()->m_vDatetime[6]));
    EXPECT_EQ(stored[0].anchors[1], qen::xdatetime(pane->GetTAData()->m_vDatetime[20]));
}

TEST_F(StudyDrawing, SavingSplitsSharedDrawingsAndAnnouncesNothing) {
    // The formula has to be registered before a pane can take it by name in the second case.
    AddFormula("SUBIND", "X:C;", kStudyUser | kStudySubChart);
    auto record = [](int32_t type) {
        XDrawRecord r;
        r.type = type;
        r.historyType = 101;
        // The number of anchors follows the type; both are filled in any case and the count tells
        // how many are in use.
        r.pointCount = GetAnchorCount(type);
        r.anchors[0] = qen::xdatetime(20240105u, 0u);
        r.anchors[1] = qen::xdatetime(20240110u, 0u);
        r.prices = {12, 14};
        return r;
    };
    // One drawing of each kind of sharing, plus a second one for the symbol-wide set, so each
    // set's content tells where a record went.
    const std::vector<XDrawRecord> drawings{record(kDrawSegment), record(kDrawTimeLine),
                                            record(kDrawPerspectiveWindow), record(kDrawSymbolTimeLine)};
    auto types = [](const std::vector<XDrawRecord>& records) {
        std::vector<int> out;
        for (const auto& r : records) out.push_back(r.type);
        return out;
    };
    const struct {
        const char* name;
        bool mainChart;
        std::string formula;
        // The main chart splits its four drawings into one, two and one. The indicator pane stores
        // its own segment and leaves the shared sets alone.
        std::vector<int> own, symbolWide, anySymbol;
    } cases[] = {
        {"main chart", true, "", {kDrawSegment}, {kDrawPerspectiveWindow, kDrawSymbolTimeLine}, {kDrawTimeLine}},
        {"indicator pane", false, "SUBIND", {kDrawSegment}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClearStore();
        auto pane = Pane(taf_test::MakeData(ClosingAt(Rising(30)), 101, kSymbol), c.mainChart);
        if (!c.formula.empty()) ASSERT_TRUE(pane->SetFormula(c.formula));
        pane->SetDrawRecords(drawings, false);
        // One style for each record, as the two lists belong together by position.
        pane->SetDrawStyles(std::vector<XDrawStyle>(drawings.size()), false);
        pane->SaveDrawings();
        EXPECT_EQ(types(StoredRecords(c.formula)), c.own);
        EXPECT_EQ(types(SymbolWideRecords()), c.symbolWide);
        EXPECT_EQ(types(AnySymbolRecords()), c.anySymbol);
        // Saving writes the store directly; announcements belong to the user's edits, such as
        // placing, moving or deleting.
        EXPECT_TRUE(Announced().empty());
    }
}

TEST_F(StudyDrawing, DeletingTheSelectedDrawingStoresAndAnnounces) {
    auto pane = DayPane();
    PlaceSegment(*pane);
    pane->GetBoard()->ClearSelection();
    // With nothing selected, deleting changes neither the store nor the main frame's messages.
    pane->DeleteSelected();
    EXPECT_EQ(StoredRecords().size(), 1u);
    EXPECT_TRUE(Announced().empty());
    host.Move(At(*pane, 10, 14 + 8 * 5 / 15.0));
    // Pressed on the segment itself, at bar 10 and 14 + 8 * 5 / 15 = 16.67, and released there,
    // which selects the drawing without moving it.
    host.Press(At(*pane, 10, 14 + 8 * 5 / 15.0));
    host.Release(At(*pane, 10, 14 + 8 * 5 / 15.0));
    ASSERT_EQ(pane->GetSelectState(), 2);
    pane->DeleteSelected();
    EXPECT_TRUE(StoredRecords().empty());
    EXPECT_EQ(Announced().size(), 1u);
}

// The dragged line must end up in the field it came from, and the other price must stay as it was.
TEST_F(StudyDrawing, DraggedMarkLineBecomesTheAlertPriceOnRelease) {
    const struct {
        const char* name;
        float from;
        bool watched;
        float up, down;  // the alert prices after the release
    } cases[] = {
        {"first mark", kMark1, true, 17, kMark2},
        {"second mark", kMark2, true, kMark1, 17},
        {"symbol not watched", kMark1, false, 0, 0},
    };
    const std::string alertFile = XPath::GetUserPath() + "/Alert.xml";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& alerter = single<TAS_Alerter>();
        // The alert record lives as long as the process, so the unwatched case would otherwise
        // find the symbol added by the case before.
        alerter.ClearSymbols();
        std::filesystem::remove(alertFile);
        if (c.watched) {
            TAS_AlertSymbolPtr entry;
            ASSERT_TRUE(alerter.AddSymbol(kSymbol, entry));
            // A copy is changed and handed to SetSymbolLimits, so the limits go in through the
            // alerter and not behind its back.
            TAS_AlertSymbol limits = *entry;
            limits.up_price = kMark1, limits.down_price = kMark2;
            ASSERT_TRUE(alerter.SetSymbolLimits(limits));
        }
        auto pane = DayPane();
        pane->SetStopMarks(true, kMark1, kMark2);
        Repaint();
        // The drag stays on bar 12 and ends at 17, between the marks at 22 and 12, so neither line
        // crosses the other.
        const POINT from = At(*pane, 12, c.from), to = At(*pane, 12, 17);
        host.Move(from);
        host.Press(from);
        host.Move(to);
        // The state tells which line was caught and so which price the release will change.
        EXPECT_EQ(pane->GetDrawState(), c.from == kMark1 ? XWTAStudy::kDraggingMark1 : XWTAStudy::kDraggingMark2);
        TAS_AlertSymbolPtr entry;
        if (c.watched) {
            // Nothing is written while the line is dragged.
            ASSERT_TRUE(alerter.FindSymbol(kSymbol, entry));
            EXPECT_EQ(entry->up_price, kMark1);
            EXPECT_EQ(entry->down_price, kMark2);
            // The setup above leaves no file either, so one found after the release was written by
            // the release.
            EXPECT_FALSE(std::filesystem::exists(alertFile));
        }
        host.Release(to);
        EXPECT_EQ(pane->GetDrawState(), XWTAStudy::kIdle);
        if (!c.watched) {
            // Dragging the mark of an unwatched symbol must not put it on the alert list.
            EXPECT_FALSE(alerter.FindSymbol(kSymbol, entry));
            EXPECT_FALSE(std::filesystem::exists(alertFile));
            continue;
        }
        ASSERT_TRUE(alerter.FindSymbol(kSymbol, entry));
        // Two pixels of tolerance for the price read from the mouse; the mark that was not dragged
        // meets its old value well within that.
        EXPECT_NEAR(entry->up_price, c.up, 2 * PixelPrice(*pane));
        EXPECT_NEAR(entry->down_price, c.down, 2 * PixelPrice(*pane));
        // The symbol's code in the file shows that the new limit was saved to disk and not just
        // kept in memory.
        EXPECT_NE(FileText(alertFile).find(kSymbol.code), std::string::npos);
    }
}

}  // namespace
