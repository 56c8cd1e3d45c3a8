/*
 * Pins the string, rectangle and packed-value types of the platform header to Windows conventions:
 * format specifiers, clamped bounds, token and buffer rules, exclusive edges. Each test builds its
 * own values, but within a test later checks often depend on what earlier calls left in the same
 * object.
 */
#include "platform/win/win.h"

#include <gtest/gtest.h>

#include <ostream>

// GoogleTest calls this to show a CString in a failed expectation; anything outside ASCII prints
// as a question mark.
void PrintTo(const CString& s, std::ostream* os) {
    for (wchar_t c : s.str()) *os << (c < 128 ? static_cast<char>(c) : '?');
}

TEST(CStringFormat, WindowsConventionForStringAndCharArguments) {
    CString s;
    // %s and %c take wide arguments here and %S a narrow one. 1.005 has no exact binary form and
    // is stored slightly lower, hence 1.00.
    s.Format(_T("%s|%5s|%-4s|%c|%S|%d|%%|%.2f"), L"宋体", L"ab", L"x", L'中', "narrow", -12, 1.005);
    EXPECT_EQ(s, CString(L"宋体|   ab|x   |中|narrow|-12|%|1.00"));
    s.AppendFormat(_T("%ls+%hs"), L"w", "n");
    // Both sides reduce to "0w+n", whose leading 0 shows that the earlier text was kept.
    EXPECT_EQ(s.Right(4), CString(L"00w+n").Right(4));
}

TEST(CStringFormat, LongOutputIsNotCut) {
    const std::wstring big(5000, L'x');
    CString s;
    s.Format(_T("[%s]"), big.c_str());
    EXPECT_EQ(s.GetLength(), 5002);
}

TEST(CStringOps, SubstringsClampTheirBounds) {
    const CString s(L"abcdef");
    // A negative start becomes 0 with the count unchanged, so Mid(-2, 2) is "ab".
    struct Case {
        CString got;
        const wchar_t* want;
    } cases[] = {
        {s.Left(3), L"abc"},    {s.Left(-1), L""},     {s.Left(99), L"abcdef"}, {s.Right(2), L"ef"},
        {s.Right(99), L"abcdef"}, {s.Mid(4), L"ef"},   {s.Mid(9), L""},         {s.Mid(-2, 2), L"ab"},
        {s.Mid(2, 99), L"cdef"}, {s.SpanIncluding(L"ba"), L"ab"}, {s.SpanExcluding(L"dx"), L"abc"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, CString(c.want));
}

TEST(CStringOps, FindReplaceTrimTokenize) {
    CString s(L"  a,b,,c  ");
    EXPECT_EQ(s.Find(L','), 3);
    EXPECT_EQ(s.Find(L",,"), 5);
    EXPECT_EQ(s.ReverseFind(L','), 6);
    EXPECT_EQ(s.Find(L'a', 99), -1);
    s.Trim();
    EXPECT_EQ(s, L"a,b,,c");

    int pos = 0;
    std::vector<CString> tokens;
    // Runs of commas yield no empty token. The position turns -1 only on the call that finds
    // nothing, so "c" is still stored.
    for (CString t = s.Tokenize(L",", pos); pos != -1; t = s.Tokenize(L",", pos)) tokens.push_back(t);
    EXPECT_EQ(tokens, (std::vector<CString>{L"a", L"b", L"c"}));

    EXPECT_EQ(s.Replace(L",", L";;"), 3);
    EXPECT_EQ(s, L"a;;b;;;;c");
    EXPECT_EQ(s.Replace(L";", L";"), 6);  // a replacement that contains the pattern does not loop
    EXPECT_EQ(s.Remove(L';'), 6);
    EXPECT_EQ(CString(L"ABC").CompareNoCase(L"abd"), -1);
    EXPECT_EQ(CString(L"ABC").CompareNoCase(L"abc"), 0);
}

TEST(CStringOps, BufferReleaseCutsAtNul) {
    CString s;
    wchar_t* p = s.GetBuffer(10);
    wcscpy(p, L"hi");
    s.ReleaseBuffer();
    EXPECT_EQ(s, L"hi");
    s.GetBuffer(8);
    // An explicit length overrides the search for the terminator: "hi" is cut to one character.
    s.ReleaseBuffer(1);
    EXPECT_EQ(s, L"h");
}

TEST(Geometry, RectangleOperations) {
    CRect a(0, 0, 10, 10), b(5, 5, 20, 20), c(30, 30, 40, 40);
    EXPECT_EQ(a & b, CRect(5, 5, 10, 10));
    EXPECT_EQ(a | b, CRect(0, 0, 20, 20));
    CRect none;
    EXPECT_FALSE(none.IntersectRect(&a, &c));
    EXPECT_TRUE(none.IsRectNull());
    EXPECT_TRUE(a.PtInRect(CPoint(0, 0)));
    EXPECT_FALSE(a.PtInRect(CPoint(10, 5)));  // right edge is exclusive
    // Both opposite edges move, so the 10 by 10 size grows to 12 by 14.
    a.InflateRect(1, 2);
    EXPECT_EQ(a, CRect(-1, -2, 11, 12));
    a.OffsetRect(1, 2);
    EXPECT_EQ(a.TopLeft(), CPoint(0, 0));
    EXPECT_EQ(a.Size(), CSize(12, 14));
    CRect flipped(10, 10, 0, 0);
    flipped.NormalizeRect();
    EXPECT_EQ(flipped, CRect(0, 0, 10, 10));
}

TEST(WinTypes, PackedValues) {
    EXPECT_EQ(RGB(1, 2, 3), 0x030201u);
    EXPECT_EQ(GetBValue(RGB(1, 2, 3)), 3);
    // The low word holds 0xFFFB; reading it back must extend the sign.
    const LPARAM lp = MAKELPARAM(static_cast<WORD>(-5), 7);
    EXPECT_EQ(GET_X_LPARAM(lp), -5);
    EXPECT_EQ(GET_Y_LPARAM(lp), 7);
    EXPECT_EQ(CPoint(lp), CPoint(-5, 7));
    static_assert(sizeof(LONG) == 4 && sizeof(DWORD) == 4 && sizeof(WCHAR) == 2);
}
