// The two-period matrix sheet: name slots and pages of a list cell, the icons of an overflowing
// cell, the tagged two-line texts, and the notifications of clicks, drawn into a memory bitmap.
#include "app/formulas/matrix/dbmatrix/dbmatrix_sheet_wnd.h"

#include "app/charts/chart_color.h"
#include "tests/app/pages/sheets/sheet_world.h"

#include <string>
#include <vector>

namespace {

using namespace sheet_world;

constexpr UINT kSheetId = 256;
// The three icons: squares of their own colours, 12 pixels.
constexpr uint32_t kIconArgb[3] = {0xFF102030u, 0xFF304050u, 0xFF506070u};  // up, down, zoom
constexpr int kIcon = 12;

struct Note {
    UINT code;
    int v1, v2, v3;
};

class DBMatrixSheetTest : public SheetWorld {
protected:
    void SetUp() override
    {
        SheetWorld::SetUp();
        const char* files[3] = {"up.png", "down.png", "zoom.png"};
        for (int i = 0; i < 3; ++i)
            png_writer::write(XPath::GetResPath() + "/" + files[i], kIcon, kIcon, [i](int, int) { return kIconArgb[i]; });
        host.on = [this](UINT m, WPARAM, LPARAM lp, LRESULT&) {
            // The clicks' own notifications (the base sheet's selection changes aside).
            if (m == WM_NOTIFY) {
                const auto* n = reinterpret_cast<const tagSHEETNOTIFYSTR*>(lp);
                if (n->hdr.code != SSN_SELCHANGED && n->hdr.code != SSN_UNSELECTING && n->hdr.code != SSN_UNSELECTED)
                    notes.push_back({n->hdr.code, n->nValue1, n->nValue2, n->nValue3});
            }
            return false;
        };
        ASSERT_TRUE(CreateTop(host, 40, 40, 900, 600));
    }
    void TearDown() override
    {
        sheet.DestroyWindow();
        host.DestroyWindow();
        SheetWorld::TearDown();
    }

    // A sheet of one row: column 0 the row header, column 1 a list cell `width` wide.
    void MakeSheet(int width, int height, DWORD style = SSS_MULTISELECT | SSS_HGRIDLINE | SSS_VGRIDLINE)
    {
        ASSERT_TRUE(sheet.Create(WS_CHILD | WS_VISIBLE, style, CRect(0, 0, 80 + width + 40, kHeader + height + 60), &host, kSheetId));
        sheet.SetHeaderHeight(kHeader);
        sheet.InsertColumn(0, L"row", 0, 2, 80);
        sheet.InsertColumn(1, L"cell", 0, 2, width);
        sheet.InsertItem(0, L"r0");
        sheet.SetItemHeight(0, height);
        sheet.UpdateSkin();
    }
    void SetNames(int count)
    {
        std::vector<CString> names;
        for (int i = 0; i < count; ++i) names.push_back(CString(std::to_wstring(100 + i).c_str()));
        sheet.SetCellNames(0, 1, names);
    }
    // The names drawn, in order.
    std::vector<std::wstring> Drawn()
    {
        Render(sheet);
        std::vector<std::wstring> out;
        for (const Primitive& p : Texts())
            if (p.text.size() == 3 && p.text[0] == L'1') out.push_back(p.text);
        return out;
    }
    std::vector<std::wstring> Range(int first, int last)
    {
        std::vector<std::wstring> out;
        for (int i = first; i <= last; ++i) out.push_back(std::to_wstring(100 + i));
        return out;
    }
    bool IconDrawn(int icon)
    {
        const COLORREF want = RGB((kIconArgb[icon] >> 16) & 0xFF, (kIconArgb[icon] >> 8) & 0xFF, kIconArgb[icon] & 0xFF);
        CRect client;
        sheet.GetClientRect(&client);
        for (int y = 0; y < client.Height(); y += 2)
            for (int x = 0; x < client.Width(); x += 2)
                if (Pixel(x, y) == want) return true;
        return false;
    }
    CRect CellRect()
    {
        CRect r;
        sheet.GetGridVisibleRect(0, 1, r);
        return r;
    }
    // Names a page holds: one cell overflowing, its shown count plus the page lost to the icons.
    int Capacity()
    {
        SetNames(500);
        const int shown = static_cast<int>(Drawn().size());
        return shown + 1;
    }

    static constexpr int kHeader = 40;
    RecordingWnd host;
    Probe<CDBMatrixSheetWnd> sheet;
    std::vector<Note> notes;
};

TEST_F(DBMatrixSheetTest, a_cell_that_fills_its_capacity_shows_all_and_one_more_name_brings_the_icons)
{
    MakeSheet(300, 120);
    const int capacity = Capacity();
    ASSERT_GT(capacity, 2);
    SetNames(capacity);
    EXPECT_EQ(Drawn(), Range(0, capacity - 1));
    for (int icon = 0; icon < 3; ++icon) EXPECT_FALSE(IconDrawn(icon)) << icon;
    EXPECT_TRUE(sheet.CellFits(0, 1));

    SetNames(capacity + 1);
    EXPECT_EQ(Drawn(), Range(0, capacity - 2));
    for (int icon = 0; icon < 3; ++icon) EXPECT_TRUE(IconDrawn(icon)) << icon;
    EXPECT_FALSE(sheet.CellFits(0, 1));
    // The icons lie along the bottom edge at the right end: zoom, up, down.
    const CRect cell = CellRect();
    const CPoint bottom_right(cell.right - 2 - 10, cell.bottom - 2 - 10);
    EXPECT_EQ(sheet.HitIcon(bottom_right, 0, 1), CDBMatrixSheetWnd::kIconDown);
    EXPECT_EQ(sheet.HitIcon(CPoint(bottom_right.x - 20, bottom_right.y), 0, 1), CDBMatrixSheetWnd::kIconUp);
    EXPECT_EQ(sheet.HitIcon(CPoint(bottom_right.x - 40, bottom_right.y), 0, 1), CDBMatrixSheetWnd::kIconZoom);
    EXPECT_EQ(sheet.HitIcon(CPoint(bottom_right.x - 60, bottom_right.y), 0, 1), CDBMatrixSheetWnd::kIconNone);
}

TEST_F(DBMatrixSheetTest, pages_move_by_the_shown_count_and_a_shorter_list_goes_to_its_last_page)
{
    // A cell showing 4 names a page (5 slots, one given to the icons).
    MakeSheet(300, 120);
    const int capacity = Capacity();
    const int per_page = capacity - 1;
    const int names = 2 * per_page + 1;
    SetNames(names);
    Drawn();
    struct Step {
        bool forward;
        int first, last;
    };
    const Step steps[] = {{true, per_page, 2 * per_page - 1}, {true, 2 * per_page, 2 * per_page},
                          {true, 2 * per_page, 2 * per_page}, {false, per_page, 2 * per_page - 1},
                          {false, 0, per_page - 1},           {false, 0, per_page - 1}};
    for (const Step& s : steps) {
        sheet.PageNames(0, 1, s.forward);
        EXPECT_EQ(Drawn(), Range(s.first, s.last)) << s.forward << " " << s.first;
    }

    // On the last page, a list that ends before the page's start shows its own last page, with
    // the arrow back still offered.
    sheet.PageNames(0, 1, true);
    sheet.PageNames(0, 1, true);
    SetNames(per_page + 2);
    EXPECT_EQ(Drawn(), Range(per_page, per_page + 1));
    EXPECT_FALSE(sheet.CellFits(0, 1));
    sheet.PageNames(0, 1, false);
    EXPECT_EQ(Drawn(), Range(0, per_page - 1));
    // A list that fits one page from the start.
    sheet.PageNames(0, 1, true);
    SetNames(per_page - 1);
    EXPECT_EQ(Drawn(), Range(0, per_page - 2));
    EXPECT_TRUE(sheet.CellFits(0, 1));
}

TEST_F(DBMatrixSheetTest, a_cell_narrower_than_a_slot_shows_only_icons_and_does_not_page)
{
    MakeSheet(40, 120);
    SetNames(3);
    EXPECT_TRUE(Drawn().empty());
    EXPECT_TRUE(IconDrawn(1)) << "the down icon, at the right end (the others fall outside the cell)";
    EXPECT_FALSE(sheet.CellFits(0, 1));
    sheet.PageNames(0, 1, true);
    EXPECT_TRUE(Drawn().empty());
    EXPECT_EQ(sheet.HitNameIndex(CellRect().TopLeft() + CPoint(3, 3), 0, 1), -1);
}

TEST_F(DBMatrixSheetTest, clicks_report_row_column_and_name_and_the_zoom_icon_follows_the_click)
{
    MakeSheet(300, 120);
    SetNames(Capacity() + 3);
    Drawn();
    const CRect cell = CellRect();
    // The first name's slot, then the zoom icon.
    sheet.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(cell.left + 6, cell.top + 6));
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].code, static_cast<UINT>(SSN_LBUTTONDOWN));
    EXPECT_EQ(notes[0].v1, 0);
    EXPECT_EQ(notes[0].v2, 1);
    EXPECT_EQ(notes[0].v3, 0);
    EXPECT_EQ(sheet.GetSelectedName(), 0);
    notes.clear();
    const CPoint zoom(cell.right - 2 - 50, cell.bottom - 2 - 10);
    const int name_under_zoom = sheet.HitNameIndex(zoom, 0, 1);
    sheet.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(zoom.x, zoom.y));
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].code, static_cast<UINT>(SSN_LBUTTONDOWN));
    EXPECT_EQ(notes[0].v3, name_under_zoom);
    EXPECT_EQ(notes[1].code, SSN_DBMATRIX_ZOOM);
    EXPECT_EQ(notes[1].v1, 0);
    EXPECT_EQ(notes[1].v2, 1);

    // A right click below the rows sends nothing and leaves no selection.
    notes.clear();
    sheet.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(cell.left + 6, cell.bottom + 20));
    EXPECT_TRUE(notes.empty());
    EXPECT_EQ(sheet.GetSelectedRow(), -1);
    EXPECT_EQ(sheet.GetSelectedColumn(), -1);
}

TEST_F(DBMatrixSheetTest, tagged_lines_fill_their_own_half_with_the_tag_colour)
{
    MakeSheet(300, 120);
    sheet.SetColumnText(1, L"a\nb[BkColor=2]");
    sheet.SetItemText(0, 0, L"[BkColor=0]");
    Render(sheet);
    CRect header;
    ASSERT_TRUE(sheet.GetColumnVisibleRect(1, header));
    header.top = sheet.m_rcHeader.top;
    header.bottom = sheet.m_rcHeader.bottom;
    const int middle = header.top + header.Height() / 2;
    EXPECT_NE(Pixel(header.left + 5, header.top + 4), XGetColor(124)) << "the upper half is not filled";
    EXPECT_EQ(Pixel(header.left + 5, header.bottom - 4), XGetColor(124));
    EXPECT_NE(TextOf(L"a"), nullptr);
    EXPECT_NE(TextOf(L"b"), nullptr);
    bool separator = false;
    for (const Primitive& p : Of(PrimitiveKind::LineTo))
        if (p.points.size() == 2 && p.points[0].y == middle && p.points[1].y == middle) separator = true;
    EXPECT_TRUE(separator);

    CRect row_header;
    ASSERT_TRUE(sheet.GetGridVisibleRect(0, 0, row_header));
    EXPECT_EQ(Pixel(row_header.left + row_header.Width() / 2, row_header.top + row_header.Height() / 2), XGetColor(125));
}

}  // namespace
