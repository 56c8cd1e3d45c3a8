// The language tables and their queries.
#include <gtest/gtest.h>

#include <set>

#include "formula/compiler/compiler.h"
#include "tests/formula/gbk_test_util.h"

namespace {

// The table is one flat vector: 44 macro rows at indexes 0 to 43, then 317 function rows up to
// index 360. The later tests rely on this split, so a macro added or removed moves the offset 44
// used throughout them.
TEST(LanguageTables, SyntaxElementsAreTheMacrosThenTheFunctionRows) {
  // The vector starts with three elements to show that GetSyntaxElement replaces the contents;
  // appending would give 364 rows.
  std::vector<TAF_SyntaxElement> rows(3);
  TAF_Compiler::GetSyntaxElement(rows);
  ASSERT_EQ(rows.size(), 361u);
  EXPECT_EQ(rows[0].Name(), "STICK");
  EXPECT_EQ(rows[43].Name(), "N");
  EXPECT_EQ(rows[43].type, 22);
  EXPECT_EQ(rows[44].Name(), "STICKLINE");
  EXPECT_EQ(rows.back().Name(), "__INNER");

  // Every id from 1003 to 1298 has a row, names are unique, and the id-1000 rows are the
  // punctuation and keywords.
  std::set<int> ids;
  std::set<std::string> names;
  for (size_t i = 44; i < rows.size(); ++i) {
    const auto& row = rows[i];
    EXPECT_TRUE(names.insert(std::string(row.Name())).second) << row.Name();
    EXPECT_EQ(row.name_end, 0);
    EXPECT_EQ(row.Suffix(), "");
    ids.insert(row.id);
  }
  // Names are unique but ids are not: several rows share 1000, so the ids are gathered in a set
  // and checked for gaps. With the two bounds below, an id outside 1000 to 1298 fails as well.
  for (int id = 1003; id <= 1298; ++id) EXPECT_TRUE(ids.count(id)) << id;
  EXPECT_EQ(*ids.begin(), 1000);
  EXPECT_EQ(*ids.rbegin(), 1298);
}

TEST(LanguageTables, SectionsSitAtTheirRowsWithTheirTypesAndDataFlags) {
  std::vector<TAF_SyntaxElement> rows;
  TAF_Compiler::GetSyntaxElement(rows);
  ASSERT_EQ(rows.size(), 361u);
  // Turns an index among the function rows into one of the whole table: k = 316 gives rows[360],
  // the last row.
  const auto function_row = [&](size_t k) -> const TAF_SyntaxElement& { return rows[44 + k]; };
  struct Start {
    size_t row;
    const char* name;
  };
  // The first element names its type because the element type of a list of bare braces cannot be
  // deduced.
  for (const Start& s : {Start{0, "STICKLINE"}, {14, "DRAWRECTBOX"}, {15, "{"}, {43, "AS"},
                         {44, "NAME"}, {104, "___ICNT_INNER_ZOR_T_"}, {105, "DRAWNULL"},
                         {200, "INTSTR"}, {201, "CHBI"}, {299, "XUECHSDN"}, {300, "COLORKLINE"},
                         {316, "__INNER"}}) {
    EXPECT_EQ(function_row(s.row).Name(), s.name) << s.row;
  }
  for (size_t k = 0; k < 317; ++k) {
    const TAF_SyntaxElement& row = function_row(k);
    SCOPED_TRACE(std::string(row.Name()));
    if (k < 15) {
      EXPECT_EQ(row.type, 14);
    }
    // Rows 15 to 43 are skipped by both type checks because their types vary: AS, at row 43, has
    // type 4.
    if (k >= 44) {
      EXPECT_EQ(row.type, 5);
      EXPECT_EQ(row.precedence, 9);
    }
    // Quote, time and index data are read by rows 44 to 104, except the swing functions.
    const bool reads_data = k >= 44 && k <= 104 && !(row.id >= 1055 && row.id <= 1064);
    // The flag is checked both ways. C (id 1041) must carry 1, while ZIG_C (id 1056) falls in the
    // excepted id range and must carry 0.
    EXPECT_EQ(row.data_flag, reads_data ? 1u : 0u);
  }
}

TEST(LanguageTables, SampleRows) {
  struct Row {
    const char* name;
    int type, precedence, params, data_flag, id;
  };
  const Row expected[] = {
      {"DRAWRECTBOX", 14, 9, 4, 0, 1017}, {"(", 5, 9, 1, 0, 1001},
      {")", 11, 9, 0, 0, 1000},           {"NEGATIVE", 6, 8, 1, 0, 1024},
      {"!=", 6, 4, 2, 0, 1030},           {"OR", 6, 2, 2, 0, 1032},
      {":=", 6, 1, 2, 0, 1023},           {"@@", 6, 0, 1, 0, 1002},
      {";", 11, 0, 0, 0, 1000},           {"AS", 4, 9, 0, 0, 1000},
      {"IMPORT", 3, 9, 0, 0, 1000},       {"C", 5, 9, 0, 1, 1041},
      {"ZIG_C", 5, 9, 2, 0, 1056},        {"___ICNT_INNER_ZOR_T_", 5, 9, 1, 1, 1178},
      {"MA", 5, 9, 2, 0, 1117},           {"SMA", 5, 9, 3, 0, 1115},
      {"NOT", 5, 9, 1, 0, 1018},          {"IFF", 5, 9, 3, 0, 1142},
      {"XUECHSDN", 5, 9, 0, 0, 1281},     {"__TEST__", 5, 9, 5, 0, 1297},
  };
  std::vector<TAF_SyntaxElement> rows;
  TAF_Compiler::GetSyntaxElement(rows);
  for (const Row& want : expected) {
    SCOPED_TRACE(want.name);
    // The search starts past the macros, so a macro row can't stand in for a function row.
    auto it = std::find_if(rows.begin() + 44, rows.end(),
                           [&](const TAF_SyntaxElement& r) { return r.Name() == want.name; });
    // A missing name ends the test here, before the end iterator would be dereferenced.
    ASSERT_NE(it, rows.end());
    EXPECT_EQ(it->type, want.type);
    EXPECT_EQ(it->precedence, want.precedence);
    EXPECT_EQ(it->param_count, want.params);
    EXPECT_EQ(static_cast<int>(it->data_flag), want.data_flag);
    EXPECT_EQ(it->id, want.id);
  }
}

TEST(LanguageTables, MacrosAndColourWords) {
  struct Case {
    const char* word;
    bool found;
    int type;
    int value;
  };
  // Words match in either case. COLOR takes exactly six hex digits, read in the order written:
  // COLOR123456 gives 0x123456, while five digits or a trailing G find nothing. For words not
  // found, the type and value are fillers that are not compared.
  const Case cases[] = {
      {"COLORRED", true, 15, 0x0000FF},  {"colorbrown", true, 15, 0},
      {"COLORLIBLUE", true, 15, 0xC0C000}, {"LINETHICK9", true, 18, 9},
      {"DOTLINE", true, 20, 2},          {"stick", true, 16, 13},
      {"NODRAW", true, 16, 0},           {"#YEAR", true, 21, 105},
      {"N", true, 22, 0xFFFFFF},
      {"COLOR0000FF", true, 15, 0x0000FF}, {"color0000ff", true, 15, 0x0000FF},
      {"COLOR123456", true, 15, 0x123456}, {"COLOR0000F", false, 0, 0},
      {"COLOR0000FG", false, 0, 0},      {"#MIN120", false, 0, 0},
      {"LINETHICK10", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    TAF_SyntaxElement e{};
    ASSERT_EQ(TAF_Compiler::FindSysMacro(c.word, e), c.found);
    if (!c.found) continue;
    EXPECT_EQ(e.type, c.type);
    // A macro row keeps its value in the id field, for example 9 for LINETHICK9, so these ids are
    // not function ids.
    EXPECT_EQ(e.id, c.value);
  }
  TAF_SyntaxElement e{};
  ASSERT_TRUE(TAF_Compiler::FindSysMacro("color00ff00", e));
  // The name keeps the caller's spelling, lower case included.
  EXPECT_EQ(e.Name(), "color00ff00");
}

TEST(LanguageTables, PeriodNamesErrorsAndClassifiers) {
  struct Period {
    const char* text;
    int code;
  };
  // One leading # is optional, and a second one makes the word unknown. Matching is
  // case-sensitive, unlike the macro lookup, and 0 means no such period.
  for (const Period& p : {Period{"#WEEK", 102}, {"WEEK", 102}, {"week", 0}, {"MIN10", 0},
                          {"#HALFYEAR", 106}, {"MIN120", 6}, {"##DAY", 0}, {"", 0}}) {
    EXPECT_EQ(TAF_Compiler::HistypeStringToInt(p.text), p.code) << p.text;
  }
  EXPECT_EQ(TAF_Compiler::HistypeStringToInt(nullptr), 0);

  for (int code = 0; code < 20; ++code) EXPECT_NE(TAF_Compiler::GetErrorMessage(code), "") << code;
  EXPECT_EQ(TAF_Compiler::GetErrorMessage(20), "");
  EXPECT_EQ(TAF_Compiler::GetErrorMessage(-1), "");
  EXPECT_EQ(taf_test::Utf8(TAF_Compiler::GetErrorMessage(9)), "缺少')'");
  EXPECT_EQ(taf_test::Utf8(TAF_Compiler::GetErrorMessage(15)), "编译器内部错错误");

  // These ids lie just outside the accepted ranges, whose ends are tested below: 1034 to 1045 and
  // 1165 to 1175 for base quotes, 1293 to 1296 for cloud functions.
  for (int id : {1033, 1046, 1164, 1176, 1292, 1297}) {
    EXPECT_FALSE(TAF_Compiler::IsBaseQuotaFun(id)) << id;
    EXPECT_FALSE(TAF_Compiler::IsCloudFun(id)) << id;
  }
  for (int id : {1034, 1041, 1045, 1165, 1175}) EXPECT_TRUE(TAF_Compiler::IsBaseQuotaFun(id)) << id;
  for (int id : {1293, 1296}) EXPECT_TRUE(TAF_Compiler::IsCloudFun(id)) << id;
}

TEST(LanguageTables, LexerClassifiers) {
  // Digits with at most one point pass, even a point alone; a sign or an exponent does not.
  for (const char* yes : {"5", "3.14", ".5", ".", "007"}) EXPECT_TRUE(TAF_Compiler::IsNumeric(yes)) << yes;
  for (const char* no : {"", "1.2.3", "1e5", "-1", "5A"}) EXPECT_FALSE(TAF_Compiler::IsNumeric(no)) << no;
  for (const char* yes : {"A", "_X1", "MA5", "a#b$", "\xBE\xF9\xCF\xDF"}) {
    EXPECT_TRUE(TAF_Compiler::IsIdentifier(yes)) << yes;
  }
  for (const char* no : {"", "5MA", "A.B", "A-B", "\x80X", "\xFF"}) {
    EXPECT_FALSE(TAF_Compiler::IsIdentifier(no)) << no;
  }
  // The longest identifier has 32 bytes, and one more is refused.
  EXPECT_TRUE(TAF_Compiler::IsIdentifier(std::string(32, 'A')));
  EXPECT_FALSE(TAF_Compiler::IsIdentifier(std::string(33, 'A')));

  struct Name {
    std::string in, out;
  };
  // Only an upper-case NOTEXT at the very start is replaced by @, and what follows is kept:
  // NOTEXT1 becomes @1.
  for (Name n : {Name{"NOTEXT", "@"}, {"NOTEXT1", "@1"}, {"notextA", "notextA"}, {"XNOTEXT", "XNOTEXT"},
                 {"NOTEX", "NOTEX"}}) {
    std::string name = n.in;
    TAF_Compiler::Parse_NOTEXT(name);
    EXPECT_EQ(name, n.out);
  }

  struct Blank {
    const char* text;
    int index;
  };
  // The result is the index of the first byte that is not blank, or -1 if there is none. Byte 0x01
  // counts as blank but 0xA1 does not, although as a signed char it would compare below the space.
  for (Blank b : {Blank{"X", 0}, {" \t\r\nX", 4}, {"\x01\x20\xA1\xA1", 2}, {"", -1}, {"  \t", -1},
                  {nullptr, -1}}) {
    EXPECT_EQ(TAF_Compiler::SkipBlankChar(b.text), b.index) << (b.text ? b.text : "null");
  }

  std::string text = "{a}X:1;{b";
  TAF_Compiler::ParseComment(text);
  // The closed comment becomes as many spaces as it had characters, three for {a}, so the text
  // after it keeps its position. The unclosed one stays as written.
  EXPECT_EQ(text, "   X:1;{b");
}

}  // namespace
