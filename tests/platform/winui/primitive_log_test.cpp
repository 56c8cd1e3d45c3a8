/*
 * Draws on memory bitmaps while a PrimitiveRecorder is attached to their CDC, then reads back what
 * it noted. The first test selects pen, brush, font and text state before the recorder exists, so
 * the records must pick up state already in the DC. The second checks the recorder's reach: one
 * DC, from construction to destruction, with a record that outlasts the DC itself. Both tests
 * build their bitmaps from the screen DC the fixture holds.
 */
#include "platform/winui/primitive_log.h"
#include "tests/platform/winui/gui_fixture.h"

using namespace qen::winui::testing;

namespace {

class PrimitiveLogTest : public GuiTest {
protected:
    CDC screen;
    void SetUp() override { screen.Attach(::GetDC(nullptr)); }
    // The handle came from GetDC, so it has to go back through ReleaseDC. Detach takes it out of
    // the CDC first, otherwise the CDC's destructor would still own a handle already given back.
    void TearDown() override {
        ::ReleaseDC(nullptr, screen.Detach());
        GuiTest::TearDown();
    }
};

TEST_F(PrimitiveLogTest, EachPrimitiveIsRecordedInLogicalUnitsWithThePenBrushAndTextState) {
    MemoryBitmap mem(&screen, 100, 80);
    CDC& dc = mem.dc;
    dc.SetViewportOrg(10, 5);  // the record keeps logical coordinates
    CPen pen(PS_DOT, 1, RGB(1, 2, 3));
    CBrush brush(RGB(4, 5, 6));
    CFont font;
    LOGFONT lf{};
    lf.lfHeight = 12;
    wcscpy(lf.lfFaceName, L"Arial");
    font.CreateFontIndirect(&lf);
    dc.SelectObject(&pen);
    dc.SelectObject(&brush);
    dc.SelectObject(&font);
    dc.SetTextColor(RGB(7, 8, 9));
    dc.SetBkMode(TRANSPARENT);

    PrimitiveRecorder log(&dc);
    dc.MoveTo(1, 2);
    dc.LineTo(30, 2);
    dc.Rectangle(5, 6, 20, 25);
    dc.SelectStockObject(NULL_BRUSH);
    dc.Ellipse(0, 0, 9, 9);
    dc.SetPixel(3, 4, RGB(9, 9, 9));
    dc.FillSolidRect(CRect(1, 1, 4, 4), RGB(10, 11, 12));
    CRect box(0, 0, 50, 20);
    dc.DrawText(L"1.00", &box, DT_CALCRECT | DT_SINGLELINE);  // measuring draws nothing
    dc.DrawText(L"1.00", CRect(0, 0, 50, 20), DT_RIGHT | DT_SINGLELINE);

    const std::vector<Primitive>& all = log.Primitives();
    // Six records from nine drawing-related calls: line, rectangle, ellipse, pixel, solid fill and
    // text. MoveTo, the brush selection and the DT_CALCRECT call add none.
    ASSERT_EQ(all.size(), 6u);
    EXPECT_EQ(all[0].kind, PrimitiveKind::LineTo);
    // The start point (1, 2) is the position MoveTo left behind, and stays 1 rather than 11
    // despite the viewport origin of 10.
    EXPECT_EQ(all[0].points[0].x, 1);
    EXPECT_EQ(all[0].points[1].x, 30);
    EXPECT_EQ(all[0].pen.BaseStyle(), PS_DOT);
    EXPECT_EQ(all[0].pen.color, RGB(1, 2, 3));
    EXPECT_EQ(all[1].kind, PrimitiveKind::Rectangle);
    EXPECT_EQ(CRect(all[1].rect), CRect(5, 6, 20, 25));
    EXPECT_FALSE(all[1].brush.hollow);
    EXPECT_EQ(all[1].brush.color, RGB(4, 5, 6));
    EXPECT_TRUE(all[2].brush.hollow);
    EXPECT_EQ(all[3].kind, PrimitiveKind::SetPixel);
    EXPECT_EQ(all[3].color, RGB(9, 9, 9));
    EXPECT_EQ(all[4].color, RGB(10, 11, 12));
    const Primitive& text = all[5];
    EXPECT_EQ(text.text, L"1.00");
    EXPECT_EQ(text.format, static_cast<UINT>(DT_RIGHT | DT_SINGLELINE));
    EXPECT_EQ(text.text_color, RGB(7, 8, 9));
    EXPECT_EQ(text.bk_mode, TRANSPARENT);
    EXPECT_EQ(text.font.lfHeight, 12);
    EXPECT_EQ(log.Of(PrimitiveKind::LineTo).size(), 1u);
}

TEST_F(PrimitiveLogTest, RecordingIsPerDcAndEndsWithTheRecorder) {
    MemoryBitmap first(&screen, 20, 20), second(&screen, 20, 20);
    {
        PrimitiveRecorder log(&first.dc);
        second.dc.Rectangle(0, 0, 5, 5);
        EXPECT_TRUE(log.Primitives().empty()) << "another DC's drawing";
        first.dc.Rectangle(0, 0, 5, 5);
        EXPECT_EQ(log.Primitives().size(), 1u);
        log.Clear();
        EXPECT_TRUE(log.Primitives().empty());
    }
    PrimitiveRecorder later(&first.dc);
    EXPECT_TRUE(later.Primitives().empty()) << "a new recorder starts empty";
    // Declared outside the inner block so that the recorder outlives the bitmap and DC it was
    // attached to.
    std::unique_ptr<PrimitiveRecorder> outlived;
    {
        MemoryBitmap gone(&screen, 10, 10);
        outlived = std::make_unique<PrimitiveRecorder>(&gone.dc);
        gone.dc.Rectangle(0, 0, 5, 5);
    }
    EXPECT_EQ(outlived->Primitives().size(), 1u) << "the record stays readable after its DC";
    outlived.reset();  // and lets go quietly
    // The drawing itself still happens as before.
    first.dc.FillSolidRect(CRect(0, 0, 3, 3), RGB(0, 0, 255));
    // The recorder named later is still attached here, so this also shows that a recorded call
    // reaches the bitmap.
    EXPECT_EQ(first.dc.GetPixel(1, 1), RGB(0, 0, 255));
}

}  // namespace
