/*
 * Checks the string helpers: formatting, hex, splitting, trimming, replacing, encoding, reading
 * lines and time-stamped printing. Most tests run literal inputs through one function, with weight
 * on empty and null text and on bytes above 0x7F, which occur in GBK text. The last two need
 * surroundings of their own, a file in a temporary folder and a clock set by hand.
 */
#include "base/strutil.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "base/clock.h"
#include "tests/support/temp_folder.h"

TEST(StrUtil, FormatAndHex)
{
    EXPECT_EQ(qen::str::format("%s_%02X_%d", "SH", 1, -5), "SH_01_-5");
    EXPECT_EQ(qen::str::format("%s", std::string(1000, 'z').c_str()).size(), 1000u);
    EXPECT_EQ(qen::str::format("%s", ""), "");
    const unsigned char bytes[] = {0x00, 0xAB, 0x0F};
    EXPECT_EQ(qen::str::str2hex16(bytes, 3), "00AB0F");
    EXPECT_EQ(qen::str::str2hex16(bytes, 0), "");
}

TEST(StrUtil, SplitOnDelimiterRuns)
{
    // A run of delimiters counts as one, and runs at either end give no empty pieces, so ",,a,,b,"
    // yields just a and b. Each character of the delimiter string separates by itself.
    struct Case {
        const char* text;
        const char* delimiters;
        std::vector<std::string> pieces;
    } cases[] = {
        {",,a,,b,", ",", {"a", "b"}},
        {",,,", ",", {}},
        {"", ",", {}},
        {"a b;c", " ;", {"a", "b", "c"}},
        {"whole", ",", {"whole"}},
    };
    for (const Case& c : cases) {
        // The entry already there shows that split_s appends to the vector and does not clear it.
        std::vector<std::string> out = {"kept"};
        qen::str::split_s(out, c.text, c.delimiters);
        std::vector<std::string> expected = {"kept"};
        expected.insert(expected.end(), c.pieces.begin(), c.pieces.end());
        EXPECT_EQ(out, expected) << c.text;
    }
}

TEST(StrUtil, TrimKeepsDoubleByteCharacters)
{
    // Blanks go from both ends only; the one inside "a b" stays.
    struct Case {
        std::string text;
        std::string trimmed;
    } cases[] = {
        {"   ", ""},
        {" \t\r\n\v\fa b\n", "a b"},
        {"\xD6\xD0", "\xD6\xD0"},         // GBK character whose bytes are not white space
        {" \xB9\xFA\xA0 ", "\xB9\xFA\xA0"},  // 0xA0 is no blank in 8-bit text
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qen::str::trim(c.text), c.trimmed);
}

TEST(StrUtil, ReplaceEachOccurrenceOnce)
{
    // Replaced text is not searched again: "abb" with "ab" turned into "a" gives "ab", not "a". An
    // empty or null pattern, or a null replacement, leaves the text as it is, and null text gives
    // an empty string.
    struct Case {
        const char* text;
        const char* pattern;
        const char* replacement;
        std::string result;
    } cases[] = {
        {"aXbX", "X", "XX", "aXXbXX"}, {"abb", "ab", "a", "ab"},    {"aaa", "a", "", ""},
        {"abc", "", "z", "abc"},       {"abc", nullptr, "z", "abc"}, {"abc", "b", nullptr, "abc"},
        {nullptr, "a", "b", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qen::str::replace(c.text, c.pattern, c.replacement), c.result);
}

TEST(StrUtil, XmlAndUrlEncoding)
{
    EXPECT_EQ(qen::str::xml_encode("<a href=\"x\">'&'</a>"),
              "&lt;a href=&quot;x&quot;&gt;&apos;&amp;&apos;&lt;/a&gt;");
    EXPECT_EQ(qen::str::xml_encode("\xD6\xD0"), "\xD6\xD0");
    EXPECT_EQ(qen::str::xml_encode(nullptr), "");
    EXPECT_EQ(qen::str::url_encode("a &"), "a+%26");
    // The literal is split because a hex escape takes in all hex digits that follow, so the A
    // would otherwise become part of it. The hyphen is encoded too.
    EXPECT_EQ(qen::str::url_encode("\xB0" "Az9-"), "%B0Az9%2D");
    EXPECT_EQ(qen::str::url_encode(nullptr), "");
}

TEST(StrUtil, LinesOfAFile)
{
    temp_folder folder;
    const std::string path = folder / "lines.txt";
    {
        // Binary mode keeps line feeds as written on platforms that would translate them.
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        const std::string content = "one\n" + std::string(600, 'L') + "\nlast";
        std::fwrite(content.data(), 1, content.size(), f);
        std::fclose(f);
    }
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // The old content must be replaced by the first read. At the end of the file the call returns
    // false and empties the string.
    std::string line = "stale";
    ASSERT_TRUE(qen::str::fget_line(f, line));
    EXPECT_EQ(line, "one\n");
    ASSERT_TRUE(qen::str::fget_line(f, line));
    EXPECT_EQ(line, std::string(600, 'L') + "\n") << "a long line is gathered from several pieces";
    ASSERT_TRUE(qen::str::fget_line(f, line));
    EXPECT_EQ(line, "last") << "a last line without line feed";
    EXPECT_FALSE(qen::str::fget_line(f, line));
    EXPECT_EQ(line, "");
    std::fclose(f);
}

TEST(StrUtil, PrintStampsTheLocalTime)
{
    qen::manual_clock manual;
    manual.set_local(2024, 3, 15, 9, 5, 7);
    // With the manual clock in use the stamp is known in advance; single digits are padded to
    // 09:05:07.
    qen::scoped_clock use(manual);
    testing::internal::CaptureStdout();
    qen_printf("%s=%d", "x", 5);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[09:05:07] > x=5");
}
