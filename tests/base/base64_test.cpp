/*
 * Checks the base64 codec against fixed tables in both directions. Exact encoding and its reversal
 * come first, then decoding of text with whitespace, early padding or missing characters, where
 * the return value and the bytes left in the output are both compared.
 */
#include "base/base64.h"

#include <gtest/gtest.h>

TEST(Base64, EncodesWithPadding)
{
    struct Case {
        std::string bytes;
        std::string text;
    } cases[] = {
        {"", ""},       {"a", "YQ=="},      {"ab", "YWI="},
        {"abc", "YWJj"}, {"abcd", "YWJjZA=="}, {std::string("\xFB\xFF\x00", 3), "+/8A"},
    };
    qen::base64 codec;
    for (const Case& c : cases) {
        // Starts as junk so that a codec that appends, or that leaves the string untouched for
        // empty input, fails the comparison.
        std::string out = "junk";
        ASSERT_TRUE(codec.encode(c.bytes.data(), static_cast<int>(c.bytes.size()), out));
        EXPECT_EQ(out, c.text) << c.bytes;
        qen::binbuffer back;
        ASSERT_TRUE(codec.decode(c.text.c_str(), back));
        EXPECT_EQ(back.to_string(), c.bytes);
    }
}

TEST(Base64, DecodesLooseTextAndRefusesBadText)
{
    struct Case {
        const char* text;
        bool ok;
        std::string bytes;
    } cases[] = {
        {"YW Jj", true, "abc"},
        {"Y\tW\r\nJj\n", true, "abc"},
        {"YQ==garbage", true, "a"},
        {"YWI=", true, "ab"},
        {"=abc", true, ""},
        {"YWJj=", true, "abc"},
        {"YWJjY=", true, "abc"},  // "=" second in a group drops the group
        {"YWJ", false, ""},
        {"YW!j", false, ""},
        {"", true, ""},
    };
    qen::base64 codec;
    for (const Case& c : cases) {
        // Five bytes to begin with, so the rows that expect "" prove that decode empties the
        // buffer.
        qen::binbuffer out(5);
        EXPECT_EQ(codec.decode(c.text, out), c.ok) << c.text;
        EXPECT_EQ(out.to_string(), c.bytes) << c.text;
    }
}
