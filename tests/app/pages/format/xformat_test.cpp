/*
 * Checks how a value and its flags become text: scaling by 万 (10,000) and 亿 (100,000,000),
 * decimals, the percent sign, and the fallback for an empty value. Floating-point numbers run
 * through tables of cases: FormatFloat and FormatDouble set up a fresh formatter from one case and
 * return its text as UTF-8, to be compared with the literals here. The remaining tests call the
 * formatter directly for integers, texts, empty values and the ownership of stored texts.
 */
#include "app/pages/format/xformat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

const CString kMissing = L"--";

// Encodes each wchar_t on its own as one, two or three bytes: 万 is U+4E07 and becomes E4 B8 87.
// Surrogate pairs are not joined, so expected texts have to stay within the basic plane.
std::string utf8(const CString& text) {
    std::string out;
    for (wchar_t c : text.str()) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

struct NumberCase {
    double value;
    int decimals;
    bool percent;
    bool unit;
    const char* expected;  // UTF-8
};

std::string FormatFloat(const NumberCase& c) {
    CXFormat f;
    f.SetFloat(static_cast<float>(c.value));
    f.SetDecimals(c.decimals);
    f.SetPercent(c.percent);
    f.SetUnitSuffix(c.unit);
    return utf8(f.Format(kMissing));
}

std::string FormatDouble(const NumberCase& c) {
    CXFormat f;
    // Flags first, value last: the order of the calls does not matter.
    f.SetUnitSuffix(c.unit);
    f.SetPercent(c.percent);
    f.SetDecimals(c.decimals);
    f.SetDouble(c.value);
    return utf8(f.Format(kMissing));
}

// The decimals apply after scaling: 123456 / 10000 = 12.3456 gives 12.35万. -2.5 with no decimals
// gives -2, since the tie goes to the even digit. The percent flag only appends the sign, after
// the unit, and does not multiply by 100.
TEST(XFormatTest, FloatsScaleWithTheirOwnDecimals) {
    const NumberCase cases[] = {
        {123456, 2, false, true, "12.35万"},
        {9999, 2, false, true, "9999.00"},
        {10000, 1, false, true, "1.0万"},
        {100000000, 2, false, true, "1.00亿"},
        {-250000000, 0, false, true, "-2亿"},
        {123456, 2, false, false, "123456.00"},
        {12.3456, 2, true, false, "12.35%"},
        {123456, 3, true, true, "12.346万%"},
    };
    for (const NumberCase& c : cases) EXPECT_EQ(FormatFloat(c), c.expected) << c.value;
}

// A scaled double ignores the decimals set: 5.6789 shows two and 12.3456 shows one. They count
// only when the value is not scaled, as with 9999.5. 99999999 is below 亿, so it is divided by
// 10000, and 9999.9999 rounds to 10000.0.
TEST(XFormatTest, DoublesScaleToOneOrTwoDecimalsWhateverTheFlagSays) {
    const NumberCase cases[] = {
        {123456, 2, false, true, "12.3万"},
        {56789, 2, false, true, "5.68万"},
        {250000000, 2, false, true, "2.50亿"},
        {1234567890, 2, false, true, "12.3亿"},
        {-56789, 2, false, true, "-5.68万"},
        // The unit is chosen before rounding.
        {99999999, 2, false, true, "10000.0万"},
        // "At least": the bounds themselves are scaled.
        {10000, 0, false, true, "1.00万"},
        {100000000, 5, false, true, "1.00亿"},
        {9999.5, 1, false, true, "9999.5"},
        {12.3456, 2, true, false, "12.35%"},
        {123456, 2, true, true, "12.3万%"},
        {123456, 2, false, false, "123456.00"},
        {0.5, 15, false, false, "0.500000000000000"},
        // Only the low four bits count: 16 decimals are none.
        {2.75, 16, false, false, "3"},
    };
    for (const NumberCase& c : cases) EXPECT_EQ(FormatDouble(c), c.expected) << c.value;
}

TEST(XFormatTest, NotANumberIsNeverScaledAndHugeValuesFitTheText) {
    CXFormat f;
    f.SetUnitSuffix(true);
    f.SetDecimals(2);
    // Every ordered comparison with NaN is false, so it reaches neither bound.
    f.SetDouble(std::numeric_limits<double>::quiet_NaN());
    const std::string nan_text = utf8(f.Format(kMissing));
    EXPECT_EQ(nan_text.find("万"), std::string::npos);
    EXPECT_EQ(nan_text.find("亿"), std::string::npos);
    EXPECT_NE(nan_text.find("nan"), std::string::npos);

    // The largest double with the most decimals: 309 digits, a point and 15 decimals.
    f.Reset();
    // Reset has dropped the unit suffix, so the value is written out in full. It is negative to
    // add a sign: 326 characters in all.
    f.SetDecimals(15);
    f.SetDouble(-std::numeric_limits<double>::max());
    const CString text = f.Format(kMissing);
    EXPECT_EQ(text.GetLength(), 1 + 309 + 1 + 15);
    EXPECT_EQ(text.Right(16), CString(L".000000000000000"));
}

TEST(XFormatTest, IntegersAndTextsIgnoreEveryFlag) {
    struct Case {
        uint8_t type;
        uint64_t bits;
        const char* expected;
    };
    const Case cases[] = {
        {CXVariant::Char, 'A', "A"},
        {CXVariant::Int, static_cast<uint32_t>(-42), "-42"},
        {CXVariant::Long, 7, "7"},
        {CXVariant::Short, 0xFFFF, "-1"},
        {CXVariant::UShort, 0xFFFF, "65535"},
        {CXVariant::UInt, 0xFFFFFFFFu, "4294967295"},
        {CXVariant::ULong, 3, "3"},
        {CXVariant::Int64, static_cast<uint64_t>(-9000000000LL), "-9000000000"},
    };
    for (const Case& c : cases) {
        CXFormat f;
        f.SetPercent(true);
        f.SetUnitSuffix(true);
        f.SetDecimals(3);
        f.SetUInt(0);  // the tag under test is written below, as a caller's variant would carry it
        // The tag decides how many of the bits are read: for -42 only the low 32 are filled, and
        // reading all 64 would give 4294967254. The cast is allowed because f itself is not const.
        auto& v = const_cast<CXVariant&>(f.Value());
        v.type = c.type;
        v.value.bits = c.bits;
        EXPECT_EQ(utf8(f.Format(kMissing)), c.expected) << int(c.type);
    }

    CXFormat unsigned_value;
    unsigned_value.SetUnitSuffix(true);
    unsigned_value.SetPercent(true);
    unsigned_value.SetUInt(123456);
    EXPECT_EQ(utf8(unsigned_value.Format(kMissing)), "123456");

    CXFormat text;
    text.SetPercent(true);
    text.SetString("\xd2\xf8\xd0\xd0");  // "银行" in code page 936
    EXPECT_EQ(utf8(text.Format(kMissing)), "银行");
}

TEST(XFormatTest, AnEmptyValueGivesTheFallbackAndANullTextGivesNothing) {
    CXFormat fresh;
    EXPECT_EQ(fresh.Format(kMissing), kMissing);

    CXFormat reset;
    reset.SetDecimals(2);
    reset.SetPercent(true);
    reset.SetString("x");
    reset.Reset();
    EXPECT_EQ(reset.Flags(), 0);
    EXPECT_EQ(reset.Format(kMissing), kMissing);

    CXFormat null_text;
    // A null text is still a value, so it gives an empty string and not the fallback.
    null_text.SetString(nullptr);
    EXPECT_EQ(null_text.Format(kMissing), CString(L""));

    CXFormat foreign;
    foreign.SetUInt(1);
    const_cast<CXVariant&>(foreign.Value()).type = 12;  // a tag above the last one
    EXPECT_EQ(foreign.Format(kMissing), kMissing);
}

// Under the address sanitizer: every swap releases the text it replaces exactly once, and a
// copy owns a text of its own.
TEST(XFormatTest, SwappingTextsAndNumbersNeitherLeaksNorReleasesTwice) {
    CXFormat f;
    for (int round = 0; round < 3; ++round) {
        f.SetString("first");
        f.SetString("second");
        EXPECT_EQ(f.Format(kMissing), CString(L"second"));
        f.SetDouble(1.5);
        f.SetDecimals(1);
        EXPECT_EQ(f.Format(kMissing), CString(L"1.5"));
        f.SetString("third");
        // The copy is taken while f holds a text; f then turns into a number, and the copy must
        // still print third.
        CXFormat copy = f;
        f.SetFloat(2);
        EXPECT_EQ(copy.Format(kMissing), CString(L"third"));
        f.SetUInt(3);
        f.SetString(nullptr);
        f.Reset();
    }
    // The text is still held when f goes out of scope, so the destructor has to release it.
    f.SetString("kept until the formatter goes");
}

}  // namespace
