/*
 * Checks the table that gives a GBK character the first letter of its pinyin, and a list of
 * letters when it has several readings. One test uses a small table of awkward lines, one runs
 * with no table file at all, and one loads the shipped table. Characters are written in UTF-8 and
 * converted to two-byte codes before each lookup.
 */
#include "app/config/pinyin_table.h"

#include "base/common/xstr.h"
#include "tests/app/config/config_fixture.h"

#include <gtest/gtest.h>

namespace {

uint16_t code_of(const char* utf8) {
    const std::string gbk = XStr::UTF82GBK(utf8);
    EXPECT_EQ(gbk.size(), 2u) << utf8;
    // The lead byte is the high one, so B0 and A1 make 0xB0A1. Without the unsigned casts, bytes
    // above 0x7F could be negative and spoil the sum.
    return static_cast<uint16_t>(static_cast<unsigned char>(gbk[0]) * 256 + static_cast<unsigned char>(gbk[1]));
}

}  // namespace

TEST(PinyinTableTest, LinesGiveFirstInitialsAndListsOfDistinctOnes) {
    config_fixture tree;
    tree.write_sys("py.dt", fixture_docs::pinyin_table());
    CPinyinTable table;
    ASSERT_TRUE(table.Load());
    struct Case {
        const char* character;
        char initial;
        std::vector<char> all;  // empty: no list
    };
    // The single initial need not be the first of the list: 乐 gives y although its list is l, y.
    // Characters without a usable line give an asterisk.
    const Case cases[] = {
        {"行", 'x', {'x', 'h'}},
        {"张", 'z', {}},             // zhang and zhuang share their initial
        {"长", 'c', {'c', 'z'}},     // a CR LF line
        {"乐", 'y', {'l', 'y'}},     // runs of blanks; a later one-initial line keeps the list
        {"银", '*', {}},             // no reading
        {"重", '*', {}},             // a tab does not separate
        {"股", '*', {}},             // the first token is three bytes
        {"好", '*', {}},             // named by no line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.character);
        const uint16_t code = code_of(c.character);
        EXPECT_EQ(table.GetInitial(code), c.initial);
        // The marker shows that GetInitials leaves the vector alone when it returns false.
        std::vector<char> all = {'?'};
        EXPECT_EQ(table.GetInitials(code, all), !c.all.empty());
        EXPECT_EQ(all, c.all.empty() ? std::vector<char>{'?'} : c.all);
    }
}

TEST(PinyinTableTest, OneByteCodesAndParenthesisedNumbersNeedNoTable) {
    config_fixture tree;
    CPinyinTable table;
    EXPECT_FALSE(table.Load());  // no py.dt: an empty table
    struct Case {
        uint16_t code;
        char initial;
    };
    // Codes below 256 return their own byte. From 0xA2C5 the result counts up from 1, so 0xA2CD
    // gives 9 and 0xA2CE the colon that follows it in ASCII; 0xA2CF to 0xA2D8 give a to j. The
    // codes just outside this range need the table and give an asterisk.
    for (const Case c : {Case{0x0041, 'A'}, Case{0x0031, '1'}, Case{0x00B0, '\xB0'}, Case{0xA2C5, '1'},
                         Case{0xA2CD, '9'}, Case{0xA2CE, ':'}, Case{0xA2CF, 'a'}, Case{0xA2D8, 'j'},
                         Case{0xA2C4, '*'}, Case{0xA2D9, '*'}, Case{0xB0A1, '*'}}) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(table.GetInitial(c.code), c.initial);
    }
}

TEST(PinyinTableTest, TheShippedTableKnowsTheCommonCharacters) {
    config_fixture tree;
    write_file(tree.sys_path("py.dt"), read_file(QEN_SOURCE_DIR "/app/install/Sys/py.dt"));
    CPinyinTable table;
    ASSERT_TRUE(table.Load());
    // The last two, 啊 and 齄, are the first and last Chinese characters of GB2312, so both ends of
    // the shipped table are covered.
    for (const auto& [character, initial] : {std::pair{"银", 'y'}, {"浦", 'p'}, {"发", 'f'}, {"中", 'z'}, {"国", 'g'}, {"啊", 'a'}, {"齄", 'z'}}) {
        SCOPED_TRACE(character);
        EXPECT_EQ(table.GetInitial(code_of(character)), initial);
    }
    std::vector<char> all;
    ASSERT_TRUE(table.GetInitials(code_of("行"), all));
    EXPECT_EQ(all, (std::vector<char>{'x', 'h'}));
}
