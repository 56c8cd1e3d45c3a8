/*
 * Drives the drawing settings dialog through its real DoModal call and checks what it shows, what
 * it stores and what it leaves alone. Most tests go through Run, which registers a modal-loop
 * callback, feeds the setters, opens the dialog and gathers the opening view, the message boxes
 * and the final record and style into one Outcome. The callback reads the controls before the
 * test's edit touches them, then presses OK. The cancel test drives the dialog by itself, because
 * Run ends in OK. Expected values follow from the numbers that Record and Bars generate.
 */
#include "app/charts/draw_set_dlg.h"

#include "data/xtadata.h"
#include "platform/winui/menu.h"
#include "tests/app/charts/draw_dlg_test_support.h"

#include <boost/make_shared.hpp>

#include <array>
#include <functional>

namespace {

using namespace draw_dlg_test;
using D = CDrawSetDlg;
namespace t = qen::winui::testing;

// What the dialog shows when it opens.
struct Shown {
    // Index 0 holds row 1, as the dialog counts its anchor rows from 1.
    std::array<CString, D::kAnchorRows> prices, times;
    CString lineStyle, width, fontSize, type, period, symbol, indicator;
    // These flags record whether a control is enabled, not whether it is checked or visible.
    bool lineStyleOn = false, widthOn = false, fontSizeOn = false, textOn = false, horOn = false, verOn = false;
};

// The defaults suit most cases: history type 101 makes the dialog show 日, text mode 0 leaves the
// text unset, and a null `data` means the dialog opens without bars.
struct Input {
    XDrawRecord record;
    XDrawStyle style;
    uint16_t historyType = 101;
    int textMode = 0;
    CString text;
    boost::shared_ptr<XTAData> data;
};

// Keeps a copy of the input beside the results, so a check can compare a stored value with the one
// it started from.
struct Outcome {
    Shown shown;
    INT_PTR result = -1;
    XDrawRecord record;
    XDrawStyle style;
    Input input;
    std::vector<std::wstring> boxes;
};

// Reads the chosen list entry rather than the edit part of the box. With nothing selected the
// result is empty, since GetCurSel is then negative and cannot be used as an index for GetLBText.
CString Selected(CWnd* dialog, int id) {
    auto* box = static_cast<CComboBox*>(dialog->GetDlgItem(id));
    CString text;
    if (box->GetCurSel() >= 0) box->GetLBText(box->GetCurSel(), text);
    return text;
}

// Must run before any edit, because the result stands for the opening state. The font size is read
// as window text, since it can hold a typed number, while line style and width are read from the
// list selection.
Shown Look(CWnd* d) {
    Shown s;
    for (int row = 1; row <= D::kAnchorRows; ++row) {
        s.prices[static_cast<size_t>(row - 1)] = Text(d, D::PriceEditId(row));
        s.times[static_cast<size_t>(row - 1)] = Text(d, D::TimeEditId(row));
    }
    s.lineStyle = Selected(d, D::kLineStyleBox);
    s.width = Selected(d, D::kWidthBox);
    s.fontSize = Text(d, D::kFontSizeBox);
    s.type = Text(d, D::kTypeEdit);
    s.period = Text(d, D::kPeriodEdit);
    s.symbol = Text(d, D::kSymbolEdit);
    s.indicator = Text(d, D::kIndicatorEdit);
    auto on = [d](int id) { return d->GetDlgItem(id)->IsWindowEnabled() != FALSE; };
    s.lineStyleOn = on(D::kLineStyleBox), s.widthOn = on(D::kWidthBox), s.fontSizeOn = on(D::kFontSizeBox);
    s.textOn = on(D::kTextEdit), s.horOn = on(D::kHorExtendBox), s.verOn = on(D::kVerExtendBox);
    return s;
}

// Fills every anchor slot whatever `points` says, so a test can see whether slots past the point
// count are shown or changed. Slot i gets August 1+i and price 10+i: anchor 4, at index 3, is 4
// August at 13.
XDrawRecord Record(int32_t type, int points) {
    XDrawRecord r;
    r.type = type;
    r.pointCount = static_cast<uint8_t>(points);
    for (int i = 0; i < XDrawRecord::kMaxAnchors; ++i) {
        r.anchors[static_cast<size_t>(i)] = qen::xdatetime(qen::xdate(2026, 8, static_cast<uint8_t>(1 + i)));
        r.prices[static_cast<size_t>(i)] = 10.0f + static_cast<float>(i);
    }
    return r;
}

// Three day bars, 3 to 5 August; bar i has open 20+i, high 30+i, low 10+i, close 25+i.
boost::shared_ptr<XTAData> Bars(int digits) {
    auto data = boost::make_shared<XTAData>();
    // The buffers are written by index below, so they must have their length first.
    data->Resize(3);
    for (int i = 0; i < 3; ++i) {
        const auto k = static_cast<size_t>(i);
        data->m_vDatetime[k] = qen::xdatetime(qen::xdate(2026, 8, static_cast<uint8_t>(3 + i)));
        data->m_bufOpen[k] = 20 + i, data->m_bufHigh[k] = 30 + i, data->m_bufLow[k] = 10 + i, data->m_bufClose[k] = 25 + i;
    }
    // Sets how a price label is rounded: 12.3456 becomes 12.346 with three digits.
    data->m_nPriceDigit = static_cast<uint32_t>(digits);
    return data;
}

void SetText(CWnd* dialog, int id, LPCTSTR text) { dialog->GetDlgItem(id)->SetWindowText(text); }

class DrawSetDlgTest : public DrawDialogTest {
protected:
    // Opens the dialog with `input`, looks at it, lets `act` edit it, then presses OK; a dialog
    // still open after OK is cancelled.
    Outcome Run(const Input& input, const std::function<void(CWnd*)>& act) {
        Outcome out;
        out.input = input;
        // One test may call Run many times; without this a case would also see the messages of the
        // cases before it.
        boxes.clear();
        // Has to be registered before DoModal, which returns only once the dialog is closed.
        // Capturing `out` and `act` by reference works because Run is still on the stack at that
        // time.
        t::OnModalLoop([&](CWnd* dialog) {
            out.shown = Look(dialog);
            if (act) act(dialog);
            Press(dialog, IDOK);
            // A modal result of -1 means that OK was refused and the dialog is still open. Cancel
            // then lets DoModal return, so a result of IDCANCEL from Run tells a test that OK was
            // turned down.
            if (static_cast<CDialog*>(dialog)->m_nModalResult == -1) Press(dialog, IDCANCEL);
        });
        CDrawSetDlg dialog(&owner);
        dialog.SetSymbol(symbol_info{1, "600000"});
        dialog.SetHistoryType(input.historyType);
        dialog.SetRecord(input.record);
        dialog.SetStyle(input.style);
        dialog.SetDividenMode(DividenMode{});
        dialog.SetTAData(input.data);
        dialog.SetTextMode(input.textMode);
        if (input.textMode) dialog.SetText(input.text);
        out.result = dialog.DoModal();
        // Drops the callback, which refers to locals of this call and must not run for a later
        // dialog.
        t::OnModalLoop({});
        // The window is gone by now, so these values come from what the dialog object stored, not
        // from its controls.
        out.record = dialog.GetRecord();
        out.style = dialog.GetStyle();
        out.boxes = boxes;
        return out;
    }
};

// `setup` changes a fresh Input, `act` edits the open dialog and may be null, and `check` judges
// the Outcome.
struct Case {
    const char* name;
    std::function<void(Input&)> setup;
    std::function<void(CWnd*)> act;
    std::function<void(const Outcome&)> check;
};

TEST_F(DrawSetDlgTest, OpensEditsAndStoresADrawingsPropertiesAndAnchors) {
    const Case cases[] = {
        {"four anchors fill four rows; row 4's edit moves anchor 4 only",
         [](Input& in) { in.record = Record(kDrawPriceChannel, 4); },
         [](CWnd* d) { SetText(d, D::PriceEditId(4), L"13.5"); },
         [](const Outcome& o) {
             // Index 3 is 10 + 3 = 13, shown with five decimals.
             EXPECT_EQ(o.shown.prices[3], CString(L"13.00000"));
             EXPECT_EQ(o.shown.times[3], CString(L"20260804"));
             // Slots 5 to 7 do hold prices, 14 to 16, but the point count of 4 keeps their rows
             // empty.
             for (int row = 5; row <= 7; ++row) EXPECT_TRUE(o.shown.prices[static_cast<size_t>(row - 1)].IsEmpty()) << row;
             EXPECT_EQ(o.result, IDOK);
             for (size_t i = 0; i < 3; ++i) EXPECT_EQ(o.record.prices[i], o.input.record.prices[i]) << i;
             EXPECT_FLOAT_EQ(o.record.prices[3], 13.5f);
             // An empty row must not be written back as zero: slot 5 keeps its 14 after OK.
             EXPECT_EQ(o.record.prices[4], o.input.record.prices[4]);
             EXPECT_EQ(o.shown.type, CString(L"价格通道平行线（3根）"));
             EXPECT_EQ(o.shown.period, CString(L"日"));
             EXPECT_EQ(o.shown.symbol, CString(L"600000"));
             EXPECT_EQ(o.shown.indicator, CString(L"K线"));
         }},
        {"a line style outside the list opens as the solid line and is stored as 0",
         [](Input& in) { in.record = Record(kDrawSegment, 2), in.style.Sty = 7, in.style.Wid = 3; },
         nullptr,
         [](const Outcome& o) {
             EXPECT_EQ(o.shown.lineStyle, CString(L"实线"));
             EXPECT_EQ(o.shown.width, CString(L"3 px"));
             // Nothing was edited here; pressing OK alone replaces the 7 with the index of the
             // shown entry.
             EXPECT_EQ(o.style.Sty, 0);
             EXPECT_EQ(o.style.Wid, 3);
         }},
        {"width 0 opens the first width", [](Input& in) { in.record = Record(kDrawSegment, 2), in.style.Wid = 0; },
         nullptr, [](const Outcome& o) { EXPECT_EQ(o.shown.width, CString(L"1 px")); EXPECT_EQ(o.style.Wid, 1); }},
        {"width 12 opens the first width", [](Input& in) { in.record = Record(kDrawSegment, 2), in.style.Wid = 12; },
         nullptr, [](const Outcome& o) { EXPECT_EQ(o.shown.width, CString(L"1 px")); }},
        {"font size 4 shows 6; 101 is refused and the dialog stays",
         [](Input& in) { in.record = Record(kDrawTextNote, 1), in.style.Ft = 4, in.textMode = 1, in.text = L"注"; },
         [](CWnd* d) { SetText(d, D::kFontSizeBox, L"101"); },
         [](const Outcome& o) {
             EXPECT_EQ(o.shown.fontSize, CString(L"6"));
             EXPECT_EQ(o.boxes, (std::vector<std::wstring>{L"字号参数错误！"}));
             // This is the Cancel that Run presses after the refused OK.
             EXPECT_EQ(o.result, IDCANCEL) << "OK did not close the dialog";
             // Neither the shown 6 nor the typed 101 reaches the style when OK is refused.
             EXPECT_EQ(o.style.Ft, 4);
         }},
        {"a text note edits font and text, not the pen",
         [](Input& in) { in.record = Record(kDrawTextNote, 1), in.textMode = 1, in.text = L"支撑位"; },
         [](CWnd* d) { SetText(d, D::kTextEdit, L"压力位"); },
         [](const Outcome& o) {
             EXPECT_FALSE(o.shown.lineStyleOn || o.shown.widthOn);
             EXPECT_TRUE(o.shown.fontSizeOn && o.shown.textOn);
             // The record keeps narrow text, two bytes for each of these three characters, so the
             // bytes are compared rather than a wide string.
             EXPECT_EQ(o.record.text, "\xd1\xb9\xc1\xa6\xce\xbb") << "压力位 in code page 936";
         }},
        {"a line edits the pen, not font and text", [](Input& in) { in.record = Record(kDrawSegment, 2); }, nullptr,
         [](const Outcome& o) {
             EXPECT_TRUE(o.shown.lineStyleOn && o.shown.widthOn);
             EXPECT_FALSE(o.shown.fontSizeOn || o.shown.textOn);
             EXPECT_FALSE(o.shown.horOn || o.shown.verOn);
         }},
        {"golden sections reach horizontally, period lines vertically",
         [](Input& in) { in.record = Record(kDrawGoldenSection, 2), in.style.HorExtend = 2; },
         [](CWnd* d) { static_cast<CComboBox*>(d->GetDlgItem(D::kHorExtendBox))->SetCurSel(3); },
         [](const Outcome& o) {
             EXPECT_TRUE(o.shown.horOn);
             EXPECT_FALSE(o.shown.verOn);
             // The list index is stored as it is. Starting from 2 proves that the 3 came from the
             // edit.
             EXPECT_EQ(o.style.HorExtend, 3);
         }},
        {"a price-label ray takes its price at the data's decimals",
         [](Input& in) { in.record = Record(kDrawPriceLabelLine, 2), in.record.prices[0] = 12.3456f, in.data = Bars(3); },
         nullptr, [](const Outcome& o) { EXPECT_EQ(o.record.text, "12.346"); }},
        {"a price-label ray without data takes two decimals",
         [](Input& in) { in.record = Record(kDrawPriceLabelLine, 2), in.record.prices[0] = 12.3456f; }, nullptr,
         [](const Outcome& o) { EXPECT_EQ(o.record.text, "12.35"); }},
        {"intraday anchors show month, day, hour and minute",
         [](Input& in) {
             in.record = Record(kDrawSegment, 2), in.historyType = 2;
             // Single-digit hour and minute are chosen on purpose: month and day are padded to
             // 0808, while 09:05 is shown as 9:5.
             in.record.anchors[0] = qen::xdatetime(2026, 8, 8, 9, 5, 0);
         },
         nullptr, [](const Outcome& o) { EXPECT_EQ(o.shown.times[0], CString(L"0808/9:5")); EXPECT_EQ(o.shown.period, CString(L"5分钟")); }},
        {"a drawing file's ten anchors: seven rows, anchors 8 to 10 kept",
         [](Input& in) { in.record = Record(kDrawWaveRuler, 10); },
         [](CWnd* d) { SetText(d, D::PriceEditId(7), L"99"); },
         [](const Outcome& o) {
             EXPECT_EQ(o.shown.prices[6], CString(L"16.00000"));
             EXPECT_FLOAT_EQ(o.record.prices[6], 99.0f);
             // Indexes 7 to 9 have no row of their own, so OK must pass them through unchanged.
             for (size_t i = 7; i < 10; ++i) EXPECT_EQ(o.record.prices[i], o.input.record.prices[i]) << i;
             EXPECT_EQ(o.record.pointCount, 10);
         }},
        {"a price edit holding no number keeps its anchor's price",
         [](Input& in) { in.record = Record(kDrawSegment, 2); },
         [](CWnd* d) { SetText(d, D::PriceEditId(1), L"abc"), SetText(d, D::PriceEditId(2), L""); },
         [](const Outcome& o) {
             // Unlike a bad font size, an unreadable price does not block OK; the old prices 10
             // and 11 stay instead of turning into 0.
             EXPECT_EQ(o.result, IDOK);
             EXPECT_EQ(o.record.prices[0], 10.0f);
             EXPECT_EQ(o.record.prices[1], 11.0f);
         }},
        {"a type the table does not know: no name, both extensions open",
         [](Input& in) { in.record = Record(40, 2); }, nullptr,
         [](const Outcome& o) { EXPECT_TRUE(o.shown.type.IsEmpty()); EXPECT_TRUE(o.shown.horOn && o.shown.verOn); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a new Input, so no setting carries over to the next one.
        Input input;
        c.setup(input);
        c.check(Run(input, c.act));
    }
}

TEST_F(DrawSetDlgTest, SavingAsDefaultStoresUnderTheTypeOrTheCommonDefault) {
    const struct {
        int32_t type;
        // The key to look up afterwards: a time line has an entry of its own, while a segment goes
        // to 0, the common default.
        int32_t storedUnder;
    } cases[] = {{kDrawTimeLine, kDrawTimeLine}, {kDrawSegment, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        Input input;
        input.record = Record(c.type, 1);
        // The first three values are the colour, line style and width that the checks below expect
        // back.
        input.style = XDrawStyle{0x0000FF, 2, 4, 14, 0, 0};
        const UserDrawStyle untouched{9, 9, 9, 9, 9, 9};
        // Both keys are refilled with nines for each case, so a value left by the previous case
        // cannot pass for a new one, and the key that should stay untouched can be recognised.
        Defaults().SetStyle(0, untouched);
        Defaults().SetStyle(kDrawTimeLine, untouched);
        const Outcome o = Run(input, [](CWnd* d) { static_cast<CButton*>(d->GetDlgItem(D::kSaveDefaultCheck))->SetCheck(BST_CHECKED); });
        UserDrawStyle stored;
        ASSERT_TRUE(Defaults().GetStyle(c.storedUnder, stored));
        EXPECT_EQ(stored.LineColor, 0x0000FF);
        EXPECT_EQ(stored.LineStyle, 2);
        EXPECT_EQ(stored.LineWidth, 4);
        const int32_t other = c.storedUnder == 0 ? kDrawTimeLine : 0;
        ASSERT_TRUE(Defaults().GetStyle(other, stored));
        EXPECT_EQ(stored.LineColor, 9) << "the other default is left alone";
        // The file holds the colour in decimal, so 0x0000FF is searched as 255. This shows that
        // the default was written out and not just kept in memory.
        EXPECT_NE(UserDrawFile().find("LineColor=\"255\""), std::string::npos) << "the defaults are saved";
    }
}

TEST_F(DrawSetDlgTest, AnAnchorSnapsToItsBarsPriceAndTheColourComesFromTheColourDialog) {
    Input input;
    input.record = Record(kDrawSegment, 2);
    // Matching goes by date: bar 1 is 3+1 August, and its high is 30+1 = 31.
    input.record.anchors[1] = qen::xdatetime(qen::xdate(2026, 8, 4));  // bar 1
    input.data = Bars(2);
    input.style.Clr = RGB(1, 2, 3);
    std::vector<std::vector<std::wstring>> menus;
    // Stands in for the user at each popup menu: notes the item texts, then returns the command id
    // to choose.
    t::AnswerPopupMenus([&](HMENU menu, UINT, POINT) {
        std::vector<std::wstring> items;
        for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
            wchar_t text[64] = {};
            ::GetMenuString(menu, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
            items.push_back(text);
        }
        menus.push_back(items);
        return static_cast<UINT>(D::kSnapHigh);
    });
    COLORREF offered = 0;
    // `color` works both ways: it arrives holding the colour the dialog offers and leaves holding
    // the choice. Returning true accepts it.
    t::AnswerColorDialogs([&](COLORREF& color) {
        offered = color;
        color = RGB(200, 100, 50);
        return true;
    });
    CString shownAfterSnap;
    const Outcome o = Run(input, [&](CWnd* d) {
        Press(d, D::SnapButtonId(2));
        // Read while the window still exists, to show that the edit changes at once and not just
        // on OK.
        shownAfterSnap = Text(d, D::PriceEditId(2));
        Press(d, D::SnapButtonId(1));  // anchor 1 (1 August) has no bar: unchanged
        Press(d, D::kColorButton);
    });
    // Two menus are expected, so the menu opens even for the anchor without a bar. The check also
    // guards the index below.
    ASSERT_EQ(menus.size(), 2u);
    EXPECT_EQ(menus[0], (std::vector<std::wstring>{L"移动至收盘价", L"移动至最高价", L"移动至最低价", L"移动至开盘价"}));
    EXPECT_EQ(shownAfterSnap, CString(L"31.00000"));
    EXPECT_FLOAT_EQ(o.record.prices[1], 31.0f);
    EXPECT_FLOAT_EQ(o.record.prices[0], 10.0f);
    EXPECT_EQ(offered, RGB(1, 2, 3));
    EXPECT_EQ(static_cast<COLORREF>(o.style.Clr), RGB(200, 100, 50));
}

// Calls DoModal directly with a callback that types a price and presses Cancel; the record must
// still hold 10, not 50.
TEST_F(DrawSetDlgTest, CancelChangesNothing) {
    Input input;
    input.record = Record(kDrawSegment, 2);
    t::OnModalLoop([](CWnd* d) {
        SetText(d, D::PriceEditId(1), L"50");
        Press(d, IDCANCEL);
    });
    CDrawSetDlg dialog(&owner);
    dialog.SetRecord(input.record);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.GetRecord().prices[0], 10.0f);
}

}  // namespace
