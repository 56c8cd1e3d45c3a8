// Code page 936 sources: Chinese names, quoted texts, and double-byte characters whose trail
// byte looks like punctuation.
#include <gtest/gtest.h>

#include "tests/formula/compile_util.h"
#include "tests/formula/gbk_test_util.h"

namespace {

using taf_test::Compile;
using taf_test::Gbk;

TEST(GbkSource, ChineseNamesAndTextsKeepTheirBytes) {
  auto c = Compile(Gbk("均线:MA(收盘价,5);变量:=均线*2;信号:变量>均线,COLORRED;X:'中文';"),
                   {Gbk("收盘价")});
  ASSERT_TRUE(c.ok) << c.error.code;
  ASSERT_EQ(c.result.line_infos.size(), 3u);
  EXPECT_EQ(c.result.line_infos[0].name, Gbk("均线"));
  EXPECT_EQ(c.result.line_infos[1].name, Gbk("信号"));
  EXPECT_EQ(c.result.strings, (std::vector<std::string>{Gbk("中文")}));
  EXPECT_EQ(c.result.steps.front().operands[0], 0);  // the parameter register
}

TEST(GbkSource, TrailBytesThatLookLikePunctuationNeverSplitACharacter) {
  const std::string brace_open = Gbk("皗");   // B0 7B: trail byte "{"
  const std::string brace_close = Gbk("皚");  // B0 7D: trail byte "}"
  const std::string at_sign = Gbk("丂");      // 81 40: lead byte below A1, trail byte "@"
  const std::string bracket = Gbk("癧");      // B0 5B: trail byte "["
  ASSERT_EQ(brace_close, "\xB0\x7D");
  const std::string names[] = {brace_open, brace_close, at_sign, bracket,
                               "A" + brace_open + "1"};
  for (const std::string& name : names) {
    SCOPED_TRACE(taf_test::Utf8(name));
    auto c = Compile(name + ":C;Y:" + name + "+1;");
    ASSERT_TRUE(c.ok) << c.error.code;
    EXPECT_EQ(c.result.line_infos.at(0).name, name);
  }
  // A comment holding a character whose trail byte is "}" runs to the real closing brace.
  auto comment = Compile("{" + brace_close + " X:1;} Y:C;");
  ASSERT_TRUE(comment.ok) << comment.error.code;
  ASSERT_EQ(comment.result.line_infos.size(), 1u);
  EXPECT_EQ(comment.result.line_infos[0].name, "Y");
}

TEST(GbkSource, CaseFoldingLeavesTrailBytesAlone) {
  // B0 61 and B0 41 are two different characters; upper-casing bytes would merge them.
  const std::string lower_trail = Gbk("癮"), upper_trail = Gbk("癆");
  ASSERT_EQ(lower_trail, "\xB0\x61");
  auto c = Compile(lower_trail + ":=C;" + upper_trail + ":=O;X:" + lower_trail + "-" + upper_trail + ";");
  ASSERT_TRUE(c.ok) << c.error.code;
  auto dup = Compile(lower_trail + ":=C;" + lower_trail + ":=O;");
  ASSERT_FALSE(dup.ok);
  EXPECT_EQ(dup.error.code, 1);
}

TEST(GbkSource, ErrorPositionsCountBytes) {
  auto c = Compile(Gbk("均线:MA(C,5);信号:未知+1;"));
  ASSERT_FALSE(c.ok);
  EXPECT_EQ(c.error.code, 12);
  EXPECT_EQ(c.error.sentence_start, 13);
  EXPECT_EQ(c.error.sentence_length, 12);
  EXPECT_EQ(c.error.token_start, 5);
  EXPECT_EQ(c.error.token_length, 4);
  EXPECT_EQ(taf_test::Utf8(c.error.message), "未定义的变量或参数");
}

TEST(GbkSource, LongNamesAreCutOnlyAtCharacterBoundaries) {
  // 17 Chinese characters are 34 bytes: too long for a name, so no identifier.
  auto c = Compile(Gbk("一二三四五六七八九十一二三四五六七:C;"));
  ASSERT_FALSE(c.ok);
  EXPECT_EQ(c.error.code, 6);
  // 16 characters (32 bytes) fit exactly.
  EXPECT_TRUE(Compile(Gbk("一二三四五六七八九十一二三四五六:C;")).ok);
}

}  // namespace
