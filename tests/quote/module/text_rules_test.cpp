// Texts from files and peers: symbol codes that may name files, and number lists.
#include <gtest/gtest.h>

#include "quote/module/q_number_text.h"
#include "quote/module/q_symbol_code.h"

namespace {

TEST(symbol_codes, only_codes_that_stay_in_their_folder)
{
    const struct {
        // Held as std::string so that the code with a NUL inside keeps its full length of 3; a
        // plain pointer would end it at "a".
        std::string code;
        bool safe;
    } cases[] = {
        {"600000", true}, {"IF2401", true}, {"CU-L9", true}, {std::string(31, '1'), true},
        {"", false}, {std::string(32, '1'), false}, {"..", false}, {"a..b", false}, {"a/b", false},
        {"a\\b", false}, {"c:x", false}, {std::string("a\nb"), false}, {std::string("a\0b", 3), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(q_symbol_code_is_safe(c.code), c.safe) << c.code;
}

TEST(number_lists, pieces_read_like_leading_numbers_cut_to_16_bits)
{
    const struct {
        const char* text;
        // 65537 loses 65536 and leaves 1, and -1 wraps to 65535. Pieces that come out as 0 are
        // dropped: "abc", "0" and also 65536. Blanks separate numbers just as commas do.
        std::vector<uint16_t> numbers;
    } cases[] = {
        {"257, 258,,0 259", {257, 258, 259}},
        {"1,2,0,65536,3", {1, 2, 3}},
        {"12abc, abc, 65537, -1", {12, 1, 65535}},
        {" \t\n", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(q_parse_number_list(c.text), c.numbers) << c.text;
}

}  // namespace
