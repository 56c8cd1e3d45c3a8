#include "base/common/text_codec.h"
#include "base/common/xstr.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

using namespace std::string_literals;

TEST(XStrCodecTest, EveryCodePage936CharacterSurvivesEachConversion) {
    int mapped = 0;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F) continue;
            const std::string gbk{static_cast<char>(lead), static_cast<char>(trail)};
            const CString wide = XStr::ASC2UNC(gbk);
            if (wide.GetLength() != 1 || wide == L"?") continue;  // a code the page leaves unassigned
            ++mapped;
            ASSERT_EQ(XStr::UNC2ASC(wide), gbk) << std::hex << lead << ' ' << trail;
            const std::string utf8 = XStr::GBK2UTF8(gbk);
            ASSERT_EQ(XStr::UTF82GBK(utf8), gbk) << std::hex << lead << ' ' << trail;
        }
    }
    EXPECT_GT(mapped, 21000);  // the page's double-byte repertoire, not a handful of codes
    for (int c = 1; c < 0x80; ++c) {
        const std::string ascii(1, static_cast<char>(c));
        EXPECT_EQ(XStr::UNC2ASC(XStr::ASC2UNC(ascii)), ascii);
        EXPECT_EQ(XStr::GBK2UTF8(ascii), ascii);
    }
}

TEST(XStrCodecTest, KnownTextsConvertBothWays) {
    const std::string gbk = "\xD6\xD0\xB9\xFA" "600000";  // 中国600000
    const std::string utf8 = "\xE4\xB8\xAD\xE5\x9B\xBD" "600000";
    EXPECT_EQ(XStr::ASC2UNC(gbk), L"\u4E2D\u56FD600000");
    EXPECT_EQ(XStr::UNC2ASC(L"\u4E2D\u56FD600000"), gbk);
    EXPECT_EQ(XStr::GBK2UTF8(gbk), utf8);
    EXPECT_EQ(XStr::UTF82GBK(utf8), gbk);
}

TEST(XStrCodecTest, EmptyTextsAndEmbeddedNul) {
    EXPECT_EQ(XStr::UNC2ASC(CString()), "");
    EXPECT_TRUE(XStr::ASC2UNC("").IsEmpty());
    EXPECT_EQ(XStr::GBK2UTF8(""), "");
    EXPECT_EQ(XStr::UTF82GBK(""), "");

    EXPECT_EQ(XStr::UNC2ASC(CString(std::wstring(L"ab\0cd", 5))), "ab");
    EXPECT_EQ(XStr::ASC2UNC("ab\0cd"s), L"ab");
    EXPECT_EQ(XStr::GBK2UTF8("ab\0cd"s), "ab");
    EXPECT_EQ(XStr::UTF82GBK("ab\0cd"s), "ab");
}

TEST(XStrCodecTest, TextThatDoesNotConvertIsSubstitutedNotDropped) {
    // A character outside code page 936 among convertible ones.
    EXPECT_EQ(XStr::UNC2ASC(L"a\U0001F600b"), "a?b");
    EXPECT_EQ(XStr::UTF82GBK("a\xF0\x9F\x98\x80" "b"), "a?b");
    // A lead byte with an invalid trail, and a lead byte cut off by the end of the text.
    EXPECT_EQ(XStr::ASC2UNC("a\x81\x20" "b"), L"a? b");
    EXPECT_EQ(XStr::ASC2UNC("ab\xD6"), L"ab?");
    // Invalid UTF-8 bytes.
    EXPECT_EQ(XStr::UTF82GBK("a\xFF" "b"), "a?b");
}

TEST(XStrCodecTest, CaseChangesOnlyAsciiLetters) {
    std::string s = "abc1\xD6\xD0xyz";
    XStr::ToUpper(s);
    EXPECT_EQ(s, "ABC1\xD6\xD0XYZ");
    XStr::ToLower(s);
    EXPECT_EQ(s, "abc1\xD6\xD0xyz");
    std::string high = "\xE1\xC1";
    XStr::ToUpper(high);
    EXPECT_EQ(high, "\xE1\xC1");
}

TEST(XStrCodecTest, TextsConvertedTogetherComeOutAsEachAlone) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"\xC3\xBA\xCC\xBF\xBF\xAA\xB2\xC9" "1", "\xD6\xD0\xB9\xFA", "abc"},  // 煤炭开采1 中国 abc
        {"", "a", ""},
        // A lead byte cut short by the end of a text, before the next one; an invalid trail.
        {"ab\xD6", "\xD0\xB9", "a\x81\x20" "b", "\xB9"},
        // A NUL inside a text ends it there, and the texts after it keep their places.
        {"ab\0cd"s, "\xD6\xD0"s, "\0x"s, "end"},
    };
    for (const auto& texts : cases) {
        const std::vector<std::string_view> views(texts.begin(), texts.end());
        const qen::text::wide_texts wide = qen::text::gbk_to_wide_each(views);
        ASSERT_EQ(wide.size(), texts.size());
        for (size_t i = 0; i < texts.size(); ++i)
            EXPECT_EQ(CString(wide[i]), XStr::ASC2UNC(texts[i])) << XStr::GBK2UTF8(texts[i]);
    }
    // Results taken over from lists: none, the first, a middle run, the last.
    const std::vector<std::string_view> first = {"a", "\xD6\xD0", "bcd", "e"}, second = {"\xB9\xFA", "f"};
    const qen::text::wide_texts a = qen::text::gbk_to_wide_each(first), b = qen::text::gbk_to_wide_each(second);
    qen::text::wide_texts joined;
    joined.append(a, 0, 0);
    joined.append(b, 0, 1);
    joined.append(a, 1, 2);
    joined.append(b, 1, 1);
    const std::vector<std::wstring> expected = {L"\u56FD", L"\u4E2D", L"bcd", L"f"};
    ASSERT_EQ(joined.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(std::wstring(joined[i]), expected[i]) << i;
}
