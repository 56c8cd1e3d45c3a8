// The K-line pane's cross-hair: placement by key and by mouse, the cursor value, the value
// label, the second-period notice, the ex-rights box and opening a day by Enter.
#include "app/charts/chart_xdr.h"
#include "app/charts/draw_icon.h"
#include "app/charts/ta_study_xdr_box.h"
#include "tests/app/charts/ta_study_input_support.h"

#include <gtest/gtest.h>

namespace {

using namespace ta_study_test;
using chart_test::DistinctColor;
using chart_test::Only;
using chart_test::PrimitiveKind;
using chart_test::PrimitiveRecorder;

// Index of the fill colour by which a value label is told apart from the other filled rectangles.
constexpr int kLabelFill = 65;

// Closes rise by 0.5 a bar, so a price names its bar: bar 12 closes at 16, and 30 bars end at
// 24.5.
std::vector<double> Rising(int count) {
    std::vector<double> closes;
    for (int i = 0; i < count; ++i) closes.push_back(10 + 0.5 * i);
    return closes;
}

class StudyCross : public StudyInputTest {
protected:
    // What DrawInfo draws on a canvas of the host's size.
    std::vector<chart_test::Primitive> Info(XWTAStudy& pane) {
        auto canvas = Canvas(460, 340);
        // The recorder has to be attached to the canvas before DrawInfo runs, as it logs what is
        // drawn from then on.
        PrimitiveRecorder log(&canvas->dc);
        pane.DrawInfo(&canvas->dc);
        return log.Primitives();
    }
    // Texts stay in drawing order, so the last element is the one drawn last.
    static std::vector<std::wstring> Texts(const std::vector<chart_test::Primitive>& all) {
        std::vector<std::wstring> out;
        for (const auto& p : Only(all, PrimitiveKind::DrawText)) out.push_back(p.text);
        return out;
    }
};

TEST_F(StudyCross, KeyPlacementClampsIntoTheVisibleBarsAndRestsOnTheClose) {
    auto data = taf_test::MakeData(ClosingAt(Rising(40)));
    auto pane = Pane(data);
    pane->SetVisibleCount(20);
    pane->SetFirstIndex(10);
    pane->Recalc();
    // Cross indices count from the first visible bar. Bars 10 to 29 are on screen, so -3 is
    // clamped to 0, which is bar 10 with a close of 15, and 25 to 19, which is bar 29 with a close
    // of 24.5.
    const struct {
        int asked, index;
    } cases[] = {{-3, 0}, {0, 0}, {7, 7}, {19, 19}, {25, 19}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        pane->SetCrossIndex(c.asked);
        EXPECT_EQ(pane->GetCrossIndex(), c.index);
        const double close = data->GetCloseBuffer()[10 + c.index];
        double value = 0;
        ASSERT_TRUE(pane->GetCursorValue(&value));
        // After a key placement the value is the bar's close itself, hence the exact comparison;
        // the point below is rounded to a pixel and needs a tolerance.
        EXPECT_DOUBLE_EQ(value, close);
        // The point sits on that bar's close.
        EXPECT_NEAR(PriceAt(*pane, pane->GetMousePoint()), close, 1.5 * PixelPrice(*pane));
        const POINT mouse = pane->GetMousePoint();
        // The way back must agree: the point set by the key placement maps to the same bar.
        EXPECT_EQ(pane->IndexFromPoint(&mouse), c.index);
    }
    // A mouse move drops the key placement: the value is the axis value under the mouse.
    const POINT high = At(*pane, 3, 20.0);
    pane->OnMouseMove(0, high.x, high.y);
    double value = 0;
    ASSERT_TRUE(pane->GetCursorValue(&value));
    // The price 20.0 lies well away from the close of the bar under the mouse, so a value still
    // resting on the close would fail here.
    EXPECT_NEAR(value, 20.0, 1.5 * PixelPrice(*pane));
}

// A pane without data has no bar to clamp to, so the index asked for is dropped and 0 remains.
TEST_F(StudyCross, KeyPlacementNeedsBarsOnScreen) {
    XWTAStudy pane(&host, true);
    pane.SetRect(CRect(0, 0, 300, 200));
    pane.SetCrossIndex(5);
    EXPECT_EQ(pane.GetCrossIndex(), 0);
}

TEST_F(StudyCross, EndingAKeyCrossHairTakesItsValueLabelAway) {
    auto pane = Pane(taf_test::MakeData(ClosingAt(Rising(30))));
    pane->ShowCross(true);
    pane->SetCrossIndex(7);
    // No mouse move came before, so the label is there because of the key placement alone.
    EXPECT_EQ(Texts(Info(*pane)).size(), 1u) << "the close of the cross bar";
    pane->ShowCross(false);
    EXPECT_TRUE(Texts(Info(*pane)).empty());
}

// A point left of the pane counts as the first bar and one right of it as the last, 29 of 30, so
// callers get a valid bar even beside the plot.
TEST_F(StudyCross, PointsBesideThePlotMapToTheFirstAndLastBar) {
    auto pane = Pane(taf_test::MakeData(ClosingAt(Rising(30))));
    const RECT* rect = pane->GetRect();
    const int y = (rect->top + rect->bottom) / 2;
    const struct {
        POINT point;
        int offset;
    } cases[] = {{{rect->left - 40, y}, 0}, {{rect->left + 1, y}, 0}, {OnClose(*pane, 12), 12}, {{rect->right + 40, y}, 29}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(pane->IndexFromPoint(&c.point), c.offset);
    }
}

TEST_F(StudyCross, ValueLabelOnlyOverThePlotOfARange) {
    auto pane = Pane(taf_test::MakeData(ClosingAt(Rising(30))));
    // The axis reports its plot in pane coordinates, while mouse points and recorded rectangles
    // are in the host's, so it is converted once here.
    const RECT plot = [&] {
        CRect r(*pane->GetAxis()->GetPlotRect());
        pane->LocalToClient(&r);
        return RECT(r);
    }();
    const POINT inside = At(*pane, 10, 15.0);
    pane->OnMouseMove(0, inside.x, inside.y);
    auto all = Info(*pane);
    std::vector<chart_test::Primitive> fills;
    // DrawInfo may fill other rectangles as well; the label is picked out by its colour.
    for (const auto& p : Only(all, PrimitiveKind::FillSolidRect))
        if (p.color == DistinctColor(kLabelFill)) fills.push_back(p);
    ASSERT_EQ(fills.size(), 1u);
    // The label fills the margin between the plot and the pane's right edge and stands on the
    // mouse row: with the mouse at y = 100 it covers 84 to 100.
    EXPECT_EQ(fills[0].rect.left, plot.right);
    EXPECT_EQ(fills[0].rect.right, pane->GetRect()->right);
    EXPECT_EQ(fills[0].rect.bottom, inside.y);
    EXPECT_EQ(fills[0].rect.top, inside.y - 16);
    double value = 0;
    ASSERT_TRUE(pane->GetCursorValue(&value));
    // The expected text is built from the cursor value and not from 15.0, because the mouse sits
    // on a whole pixel whose value can differ from 15 in the second decimal.
    CString expected;
    expected.Format(L"%.2f", value);
    EXPECT_EQ(Texts(all), std::vector<std::wstring>{expected.GetString()});

    // Over the title row, and on a pane without bars (a flat range), no label.
    pane->OnMouseMove(0, inside.x, pane->GetRect()->top + 2);
    EXPECT_TRUE(Texts(Info(*pane)).empty());
    XWTAStudy empty(&host, true);
    // Taking the same rectangle lets the same mouse point serve, so the missing bars are what
    // makes the difference.
    empty.SetRect(*pane->GetRect());
    empty.Recalc();
    empty.OnMouseMove(0, inside.x, inside.y);
    EXPECT_TRUE(Texts(Info(empty)).empty());
}

TEST_F(StudyCross, CrossHairLinesFollowTheMouseInsideThePlot) {
    auto pane = Pane(taf_test::MakeData(ClosingAt(Rising(30))));
    CRect plot(*pane->GetAxis()->GetPlotRect());
    pane->LocalToClient(&plot);
    pane->ShowCross(true);
    const POINT inside = At(*pane, 10, 15.0);
    // Inside the plot both lines appear. Three pixels above it the column still crosses the plot
    // but the row does not, which leaves the vertical line; right of it there is neither.
    const struct {
        POINT mouse;
        size_t lines;
    } cases[] = {{inside, 2}, {{inside.x, plot.top - 3}, 1}, {{plot.right + 5, inside.y}, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        pane->OnMouseMove(0, c.mouse.x, c.mouse.y);
        auto canvas = Canvas(460, 340);
        PrimitiveRecorder log(&canvas->dc);
        pane->DrawCross(&canvas->dc);
        const auto lines = chart_test::Lines(log.Primitives());
        ASSERT_EQ(lines.size(), c.lines);
        // The vertical line comes first, and both lines stop one pixel short of the plot's edges.
        if (c.lines >= 1) EXPECT_EQ(lines[0], (chart_test::Line{c.mouse.x, plot.top + 1, c.mouse.x, plot.bottom - 1}));
        if (c.lines == 2) EXPECT_EQ(lines[1], (chart_test::Line{plot.left + 1, c.mouse.y, plot.right - 1, c.mouse.y}));
    }
}

TEST(XdrBox, LinesShowWhatTheRecordCarries) {
    // Fields not named here stay zero, so a case shows just the amounts it sets.
    auto record = [](float cash, float cashExtra, float bonus, float ratioExtra, float rights, float price) {
        XdrData r{};
        r.date = qen::xdate(20240315u);
        r.cash = cash, r.cash_extra = cashExtra, r.bonus = bonus, r.ratio_extra = ratioExtra;
        r.rights = rights, r.rights_price = price;
        return r;
    };
    // The record holds amounts per share and the box shows them per ten: cash of 0.3 + 0.2 becomes
    // 5.000 and shares of 0.2 + 0.1 become 3.000. The rights price is shown as it is. The rights
    // field depends on the security type: 0.3 is a rights issue of 3.000 for type 1, but a split
    // ratio of 1 + 0.3 = 1.300 for types 267 and 520. With no amount to show, the heading and date
    // are left out too.
    const struct {
        const char* name;
        XdrData record;
        uint16_t securityType;
        std::vector<std::wstring> lines;
    } cases[] = {
        {"rights price alone", record(0, 0, 0, 0, 0, 8.5f), 0, {L"权息变动", L"日期:2024/03/15", L"每股配股价8.500元"}},
        {"both cash fields", record(0.3f, 0.2f, 0, 0, 0, 0), 0, {L"权息变动", L"日期:2024/03/15", L"每10股派现5.000元"}},
        {"both share fields", record(0, 0, 0.2f, 0.1f, 0, 0), 0, {L"权息变动", L"日期:2024/03/15", L"每10股送股3.000股"}},
        {"split of a fund", record(0, 0, 0, 0, 0.3f, 0), 267, {L"权息变动", L"日期:2024/03/15", L"扩股比例1.300倍"}},
        {"split of type 520", record(0, 0, 0, 0, 0.3f, 0), 520, {L"权息变动", L"日期:2024/03/15", L"扩股比例1.300倍"}},
        {"rights issue", record(0, 0, 0, 0, 0.3f, 0), 1, {L"权息变动", L"日期:2024/03/15", L"每10股配股3.000股"}},
        {"ratio rounding to 0", record(0, 0, 0, 0, 0.004f, 0), 1, {}},
        {"nothing to count", record(0, 0, 0, 0, 0, 0), 1, {}},
        {"all of it", record(0.1f, 0, 0.5f, 0, 0.2f, 5), 1,
         {L"权息变动", L"日期:2024/03/15", L"每10股派现1.000元", L"每10股送股5.000股", L"每10股配股2.000股",
          L"每股配股价5.000元"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::wstring> lines;
        for (const CString& line : XdrBoxLines(c.record, c.securityType)) lines.emplace_back(line.GetString());
        EXPECT_EQ(lines, c.lines);
    }
}

TEST_F(StudyCross, HoveringAnExRightsMarkShowsItsBoxOpeningAwayFromTheRightEdge) {
    // Declared before the pane so that it outlives it, as locals are destroyed in reverse order.
    chart_test::StudyInstallation pictures;
    auto data = taf_test::MakeData(ClosingAt(Rising(30)));
    XdrData rights{};
    rights.date = data->m_vDatetime[4].get_date();
    rights.rights_price = 8.5f;
    XdrData late = rights;
    // Bar 4 is near the left and bar 29 is the last one, at the right edge, so the two marks cover
    // both directions in which the box can open.
    late.date = data->m_vDatetime[29].get_date();
    // The events go into the data before the pane is made from it, so that the marks are there
    // when the icons are read.
    data->m_vDividend = {rights, late};
    auto pane = Pane(data);
    const auto& icons = pane->GetXdrMarks()->GetIcons();
    ASSERT_EQ(icons.size(), 2u);
    for (size_t k = 0; k < icons.size(); ++k) {
        SCOPED_TRACE(k);
        // The middle of the icon, first in pane coordinates and then converted to the host's, in
        // which mouse points are given.
        POINT over{(icons[k]->box.left + icons[k]->box.right) / 2, (icons[k]->box.top + icons[k]->box.bottom) / 2};
        pane->LocalToClient(&over);
        pane->OnMouseMove(0, over.x, over.y);
        EXPECT_EQ(pane->GetHoveredXdr().date, k == 0 ? rights.date : late.date);
        const auto all = Info(*pane);
        // The rights price is the last line of the box, and the box is drawn after any other text.
        EXPECT_EQ(Texts(all).back(), L"每股配股价8.500元");
        std::vector<chart_test::Primitive> boxes;
        for (const auto& p : Only(all, PrimitiveKind::FillSolidRect))
            if (p.color == RGB(164, 164, 164)) boxes.push_back(p);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].rect.bottom, over.y);
        // Three lines high; on the left bar it opens to the right, at the right edge to the left.
        const LONG line = (boxes[0].rect.bottom - boxes[0].rect.top) / 3;
        // Since the division above drops a remainder, this holds only if the height is an exact
        // multiple of three lines.
        EXPECT_EQ(boxes[0].rect.bottom - boxes[0].rect.top, 3 * line);
        // The corner at the mouse is the lower left one for the left bar and the lower right one
        // for the last bar.
        EXPECT_EQ(k == 0 ? boxes[0].rect.left : boxes[0].rect.right, over.x);
    }
    // Off the marks no box.
    const POINT away = At(*pane, 15, 40.0);
    // The closes end at 24.5, so a price of 40 is far from both marks.
    pane->OnMouseMove(0, away.x, away.y);
    EXPECT_TRUE(pane->GetHoveredXdr().date.isempty());
}

TEST_F(StudyCross, SecondPeriodNoticeOnStockMarketsOnly) {
    const wchar_t* notice = L"该品种不支持5秒周期数据，请选择其他周期。";
    // The first two rows show the notice for two periods on two markets. The others each change
    // one thing in the first row: the market, the period or the kind of pane.
    const struct {
        uint16_t period;
        uint8_t market;
        bool mainChart, shown;
    } cases[] = {{204, 1, true, true}, {201, 10, true, true}, {204, 5, true, false}, {101, 1, true, false},
                 {204, 1, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.period << "/" << int(c.market) << "/" << c.mainChart);
        auto pane = Pane(taf_test::MakeData(IntradayBars(1, 20, 1), c.period, {c.market, "000001"}), c.mainChart);
        const auto texts = Texts(Info(*pane));
        // Counting, rather than searching, also catches a notice drawn twice.
        EXPECT_EQ(std::count(texts.begin(), texts.end(), std::wstring(notice)), c.shown ? 1 : 0);
    }
}

TEST_F(StudyCross, EnterOverADayBarOpensTheDayOfTheCrossBarOrOfTheBarUnderTheMouse) {
    // Periods 101 and 102 run through the same steps, and Enter opens a day for the first alone.
    const struct {
        uint16_t period;
        bool opened;
    } cases[] = {{101, true}, {102, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.period);
        auto data = taf_test::MakeData(ClosingAt(Rising(30)), c.period, {1, "600036"});
        auto pane = Pane(data);
        pane->ShowCross(true);
        host.Move(OnClose(*pane, 12));
        ASSERT_EQ(pane->GetCrossIndex(), 12);
        // Drops whatever the mouse move posted, so that the messages read next come from the key.
        host.posted.clear();
        host.Key(13);
        const auto posted = host.Delivered();
        if (!c.opened) {
            EXPECT_TRUE(posted.empty());
            continue;
        }
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0].code, 16);
        EXPECT_EQ(posted[0].symbol.code, "600036");
        EXPECT_EQ(posted[0].date, data->m_vDatetime[12].get_date());
        // With the cross-hair gone the day is that of the bar under the mouse, not of the
        // cross's last place.
        pane->ShowCross(false);
        // Moving to bar 5 while the cross was last at bar 12 makes the two possible sources of the
        // day differ.
        host.Move(OnClose(*pane, 5));
        host.posted.clear();
        host.Key(13);
        const auto under_mouse = host.Delivered();
        ASSERT_EQ(under_mouse.size(), 1u);
        EXPECT_EQ(under_mouse[0].date, data->m_vDatetime[5].get_date());
        // Off the bars Enter opens nothing.
        host.posted.clear();
        // Bar 12 closes at 16, so the price 40 puts the mouse in the right column but away from
        // the bar.
        host.Move(At(*pane, 12, 40.0));
        host.Key(13);
        EXPECT_TRUE(host.Delivered().empty());
    }
}

}  // namespace
