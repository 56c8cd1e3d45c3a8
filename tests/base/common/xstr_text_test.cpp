/*
 * Checks the comma-separated text forms of rectangles and number lists, both parsing and
 * formatting.
 */
#include "base/common/xstr.h"

#include <gtest/gtest.h>

TEST(XStrTextTest, RectanglesListLeftRightTopBottom) {
    // The constructor takes left, top, right, bottom, but the text puts right before top, so 2 and
    // 3 change places.
    const CRect r(1, 2, 3, 4);
    EXPECT_EQ(XStr::Rect2String(r), "1,3,2,4");
    EXPECT_EQ(XStr::String2Rect("1,3,2,4"), r);
    EXPECT_EQ(XStr::String2Rect(XStr::Rect2String(CRect(-5, 0, 70000, -1))), CRect(-5, 0, 70000, -1));

    struct Case {
        const char* text;
        CRect rect;
    };
    // Empty pieces are skipped, so the fourth-longest text here still has four numbers; any other
    // count gives an empty rectangle. Letters read as 0 and 9x reads as 9.
    const Case cases[] = {
        {"1,2,3", CRect()},
        {"1,2,3,4,5", CRect()},
        {",1,,2,3,4,", CRect(1, 3, 2, 4)},
        {"a,b,c,d", CRect()},
        {" 7,-8, 9x,10", CRect(7, 9, -8, 10)},
        {"", CRect()},
    };
    for (const Case& c : cases) EXPECT_EQ(XStr::String2Rect(c.text), c.rect) << c.text;
}

TEST(XStrTextTest, SplitAppendsParsedPieces) {
    std::vector<int> ints{9};
    XStr::SplitInt("", ints);
    EXPECT_EQ(ints, std::vector<int>{9});
    // Pieces go behind the 9 already there; x still takes a place, as 0, and 3.9 is cut to 3.
    XStr::SplitInt("1, 2 ,x,3.9", ints);
    EXPECT_EQ(ints, (std::vector<int>{9, 1, 2, 0, 3}));

    std::vector<double> doubles;
    XStr::SplitDouble(",,1.5,-2e2,,abc,", doubles);
    EXPECT_EQ(doubles, (std::vector<double>{1.5, -200, 0}));

    std::vector<float> floats{1};
    XStr::SplitFloat("0.1,2", floats);
    EXPECT_EQ(floats, (std::vector<float>{1, 0.1f, 2}));
}

TEST(XStrTextTest, CombineJoinsFormattedNumbers) {
    EXPECT_EQ(XStr::CombineInt({}), "");
    EXPECT_EQ(XStr::CombineInt({1, -2, 3}), "1,-2,3");
    EXPECT_EQ(XStr::CombineDouble({1.5, 2}, 2), "1.50,2.00");
    EXPECT_EQ(XStr::CombineDouble({2.4}, 0), "2");
    // A negative precision falls back to six decimals.
    EXPECT_EQ(XStr::CombineDouble({0.25}, -1), "0.250000");
    EXPECT_EQ(XStr::CombineFloat({0.5f, -1.25f}, 1), "0.5,-1.2");

    std::vector<double> back;
    XStr::SplitDouble(XStr::CombineDouble({3.25, -7.5, 1e6}, 3), back);
    EXPECT_EQ(back, (std::vector<double>{3.25, -7.5, 1e6}));
}
