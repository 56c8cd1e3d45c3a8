/*
 * Feeds small XML layouts to CRowLayoutReader and checks the chart it fills: row heights and
 * fills, cell classes and attributes, and finally the drawn pixels. The fixture's read() parses
 * the text and hands the "L" element to a new reader, while the chart and the cell map live as
 * long as the test. Rows therefore pile up over several reads, and row numbers in later checks
 * count from the first read. Colours that a layout leaves out are expected to come from the
 * palette set by PaletteTest.
 */
#include "app/charts/chart_fonts.h"
#include "app/pages/row_layout_reader.h"
#include "data/item_registry.h"
#include "tests/app/pages/row_canvas.h"

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <memory>
#include <sstream>

namespace {

namespace pt = boost::property_tree;

class RowLayoutReaderTest : public PaletteTest {
protected:
    // Made after the palette is set: a new chart takes palette colour 1 as its background.
    void SetUp() override {
        PaletteTest::SetUp();
        chart = std::make_unique<XRowListChart>();
    }
    // Reads the "L" element of the text, as the configuration hands a layout out.
    bool read(const std::string& layout) {
        // The text must have "L" as its root, since get_child throws when the element is missing.
        std::istringstream in(layout);
        pt::ptree doc;
        pt::read_xml(in, doc, pt::xml_parser::trim_whitespace);
        CRowLayoutReader reader(*chart, cells);
        return reader.Read(doc.get_child("L"));
    }
    // Does not check the row, so a test asserts that the layout was read before it asks for cells.
    XCellBase* cell(int row, int index) const { return chart->GetRow(row)->GetCell(index); }

    std::unique_ptr<XRowListChart> chart;
    CRowLayoutReader::CellMap cells;
};

}  // namespace

TEST_F(RowLayoutReaderTest, LayoutsWithoutRows) {
    // An element with attributes but no child elements is refused before its background is
    // applied.
    EXPECT_FALSE(read("<L Height=\"30\" BkColor=\"255\"/>"));
    EXPECT_EQ(chart->GetRowCount(), 0);
    EXPECT_EQ(chart->GetBkColor(), kListBack);  // untouched

    // One child of whatever name is enough for success, but only "ROW" in capitals makes a row.
    EXPECT_TRUE(read("<L BkColor=\"255\"><Other/><row/></L>"));
    EXPECT_EQ(chart->GetRowCount(), 0);
    EXPECT_EQ(chart->GetBkColor(), 255u);
    // -1 is kept as the unsigned value with all bits set, not treated as a missing colour.
    EXPECT_TRUE(read("<L BkColor=\"-1\"><ROW/></L>"));
    EXPECT_EQ(chart->GetRowCount(), 1);  // appended, nothing emptied
    EXPECT_EQ(chart->GetBkColor(), 0xFFFFFFFFu);
    EXPECT_TRUE(read("<L BkColor=\"red\"><x/></L>"));
    EXPECT_EQ(chart->GetBkColor(), kListBack);  // not a number: the default
}

TEST_F(RowLayoutReaderTest, RowHeightsAndFills) {
    ASSERT_TRUE(read("<L Height=\"30\"><ROW/><ROW Height=\"10\" Sep=\"1\" BkColor=\"255\"/><ROW BkColor=\"255\"/>"
                     "<ROW Height=\"x\" Sep=\"0\"/></L>"));
    ASSERT_EQ(chart->GetRowCount(), 4);
    struct Expect {
        int height, fill, index;
    };
    // A fill of -1 means none. "Sep" wins over "BkColor" in the second row: the fill is the border
    // colour and the index 4, not 255 and 126. In the last row "x" is no number, so the height
    // falls back to the layout's 30.
    const Expect rows[] = {{30, -1, 126}, {10, static_cast<int>(kBorder), 4}, {30, 255, 126}, {30, -1, 126}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(chart->GetRow(i)->GetHeight(), rows[i].height);
        EXPECT_EQ(chart->GetRow(i)->GetFill(), rows[i].fill);
        EXPECT_EQ(chart->GetRow(i)->GetBkIndex(), rows[i].index);
    }
    // Added after the four rows above, hence index 4. With no height on the row or the layout, 18
    // is used.
    EXPECT_TRUE(read("<L><ROW/></L>"));
    EXPECT_EQ(chart->GetRow(4)->GetHeight(), 18);
}

TEST_F(RowLayoutReaderTest, CellClassesAndTheirAttributes) {
    // The item is made first so that its number is known: the cell with "IN" and "IH" has no "I",
    // and must appear in the map under this number.
    const uint16_t cloud = CreateCValueDynaItemNo("\xd5\xc7\xb7\xf9", 2);  // 涨幅
    ASSERT_TRUE(read("<L Ft=\"5\"><ROW>"
                     "<CELL Ty=\"1\" Agn=\"2\" I=\"10\" Txt=\"现价\" TxtColor=\"65280\" Ft=\"7\"/>"
                     "<CELL Ty=\"1\" Txt=\"fixed\" MarkColor=\"255\" MarkFt=\"3\"/>"
                     "<CELL Ty=\"1\" I=\"10\" ShowMark=\"1\" MarkColor=\"255\"/>"
                     "<CELL Ty=\"2\" I=\"11\" DColor=\"1\" KColor=\"2\"/>"
                     "<CELL Ty=\"3\" T=\"3\" IN=\"涨幅\" IH=\"2\" Ft=\"9\"/>"
                     "<CELL Ty=\"5\" I=\"12\" W=\"40\" BkColor=\"7\"/>"
                     "<CELL Ty=\"1\" T=\"7\" I=\"13\"/>"
                     "<Other Ty=\"1\"/></ROW></L>"));
    // Seven, not eight: the "Other" element is skipped although it has a "Ty".
    XRow& row = *chart->GetRow(0);
    ASSERT_EQ(row.GetCellCount(), 7);

    auto* price = dynamic_cast<XCellString*>(cell(0, 0));
    ASSERT_NE(price, nullptr);
    // "Agn" 2 gives 6 here, while the next cell, which has no "Agn", gets 4.
    EXPECT_EQ(price->GetFormat(), 6u);
    EXPECT_EQ(price->GetText(), CString(L"现价"));
    EXPECT_EQ(price->m_textColor, 65280u);
    EXPECT_EQ(price->GetFont(), XGetFont(7));
    EXPECT_FALSE(price->GetShowMark());

    // Without "ShowMark" the mark attributes are not read; a fixed text is not in the map.
    auto* fixed = dynamic_cast<XCellString*>(cell(0, 1));
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->GetFormat(), 4u);
    EXPECT_EQ(fixed->m_markColor, kMark);
    EXPECT_EQ(fixed->GetMarkFont(), XGetFont(16));
    EXPECT_EQ(fixed->GetFont(), XGetFont(5));  // the layout's font
    EXPECT_EQ(fixed->m_textColor, kText);

    auto* marked = dynamic_cast<XCellString*>(cell(0, 2));
    ASSERT_NE(marked, nullptr);
    EXPECT_TRUE(marked->GetShowMark());
    EXPECT_EQ(marked->m_markColor, 255u);
    EXPECT_EQ(marked->GetMarkFont(), XGetFont(5));

    // The type is asserted first because the static_cast below checks nothing.
    ASSERT_EQ(cell(0, 3)->GetType(), 2);
    auto* column = static_cast<XCellDKColumn*>(cell(0, 3));
    EXPECT_EQ(column->GetLongColor(), 1u);
    EXPECT_EQ(column->GetShortColor(), 2u);
    ASSERT_EQ(cell(0, 4)->GetType(), 3);
    auto* compare = static_cast<XCellDuoKongPK*>(cell(0, 4));
    // Without "DColor" and "KColor" the colours come from the palette.
    EXPECT_EQ(compare->GetLongColor(), kLong);
    EXPECT_EQ(compare->GetShortColor(), kShort);
    EXPECT_EQ(compare->GetFont(), XGetFont(9));

    // A plain cell keeps its width and background and shows no item.
    EXPECT_EQ(cell(0, 5)->GetType(), 0);
    EXPECT_EQ(cell(0, 5)->GetWidth(), 40);
    EXPECT_EQ(cell(0, 5)->GetBkColor(), 7u);

    // The second cell of item 10 replaces the first in the map; an unknown kind keeps "I".
    const CRowLayoutReader::CellMap expected = {{10, cell(0, 2)}, {11, cell(0, 3)}, {13, cell(0, 6)}, {cloud, cell(0, 4)}};
    EXPECT_EQ(cells, expected);
}

TEST_F(RowLayoutReaderTest, BuiltRowsLayOutAndDraw) {
    ASSERT_TRUE(read("<L Height=\"20\" BkColor=\"0\">"
                     "<ROW><CELL Ty=\"1\" W=\"100\" BkColor=\"1\"/><CELL Ty=\"1\" BkColor=\"2\"/><CELL Ty=\"7\" BkColor=\"9\"/>"
                     "<CELL Ty=\"1\" BkColor=\"3\"/></ROW>"
                     "<ROW Height=\"1\" Sep=\"1\"/>"
                     "<ROW Height=\"30\" BkColor=\"255\"><CELL Ty=\"2\" I=\"20\" W=\"300\" BkColor=\"64\"/></ROW></L>"));
    // Checked before the lookup, since operator[] on a missing key would insert a null cell that
    // the next line uses.
    ASSERT_EQ(cells.count(20), 1u);
    static_cast<XCellDKColumn*>(cells[20])->SetLongValue(62.5f);
    chart->SetRect(RECT{0, 0, 300, 60});
    // White at the start, so a black pixel later proves that the chart painted its background
    // there.
    RowCanvas canvas(300, 60, RGB(255, 255, 255));
    chart->Draw(canvas.dc());
    // 100 fixed, then three shares of 66: the plain spacer draws nothing.
    EXPECT_EQ(canvas.at(99, 10), 1u);
    EXPECT_EQ(canvas.at(100, 10), 2u);
    EXPECT_EQ(canvas.at(165, 10), 2u);
    EXPECT_EQ(canvas.at(166, 10), 0u);
    EXPECT_EQ(canvas.at(231, 10), 0u);
    EXPECT_EQ(canvas.at(232, 10), 3u);
    EXPECT_EQ(canvas.at(297, 10), 3u);
    EXPECT_EQ(canvas.area(RECT{0, 21, 300, 22}), std::vector<COLORREF>(300, kBorder));  // the separator
    // Rows are one pixel apart: the first covers 0 to 20, the separator 21 to 22, and the gaps at
    // 20 and 22 show the list's background.
    EXPECT_EQ(canvas.at(5, 20), 0u);
    EXPECT_EQ(canvas.at(5, 22), 0u);
    // The third row, at 23 to 53: its long/short column splits at 48 + 127.
    EXPECT_EQ(canvas.at(100, 38), kLong);
    EXPECT_EQ(canvas.at(200, 38), kShort);
    EXPECT_EQ(canvas.at(2, 38), 64u);
    EXPECT_EQ(canvas.at(5, 56), 0u);  // below the rows: the list's background
}
