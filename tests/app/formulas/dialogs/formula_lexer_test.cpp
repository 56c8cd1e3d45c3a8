/*
 * Checks which pieces of a formula source the lexer keeps, what kind it gives them and where it
 * says they lie. Scan cuts the text of each token back out of the input by its offsets, so a wrong
 * offset in the table of cases shows up as wrong text. The second test then pins the offsets
 * themselves across line breaks.
 */
#include "app/formulas/dialogs/formula_lexer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Kept {
    std::wstring text;
    int kind;
    bool operator==(const Kept&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Kept& k)
{
    // Each wide character is cut down to a char here, so Chinese text is garbled in a failure
    // message; the comparison itself uses the wide strings.
    return out << std::string(k.text.begin(), k.text.end()) << ':' << k.kind;
}

std::vector<Kept> Scan(XFormulaLexer& lexer, const std::wstring& text)
{
    std::vector<XFormulaToken> tokens;
    lexer.Tokenize(text, tokens);
    std::vector<Kept> out;
    for (const XFormulaToken& t : tokens)
        out.push_back({text.substr(static_cast<size_t>(t.start), static_cast<size_t>(t.end - t.start)), t.kind});
    return out;
}

TEST(FormulaLexer, KeepsCommentsStringsNumbersOperatorsAndKeywordClasses)
{
    // One lexer serves all cases in turn, so state left over from an unclosed comment or string
    // would spoil the case after it.
    XFormulaLexer lexer;
    struct Case {
        std::wstring text;
        std::vector<Kept> kept;
    };
    const Case cases[] = {
        {L"A:=MA(CLOSE,5);", {{L":=", 4}, {L"MA", 11}, {L"CLOSE", 11}, {L",", 4}, {L"5", 3}}},
        {L"COLORRED LINETHICK2 #DAY NODRAW DRAWTEXT AND DOTLINE",
         {{L"COLORRED", 9}, {L"LINETHICK2", 10}, {L"#DAY", 10}, {L"NODRAW", 8}, {L"DRAWTEXT", 11}, {L"AND", 11}, {L"DOTLINE", 8}}},
        // The map is case-sensitive; identifiers it lacks, with digits or Chinese, are dropped.
        {L"ma DAY5 均线 均线MA", {}},
        {L"5DAY", {{L"5", 3}, {L"DAY", 11}}},
        {L"X:1;{never closed\nMA(CLOSE,5)", {{L":", 4}, {L"1", 3}}},
        {L"{a\nb}MA", {{L"{a\nb}", 1}, {L"MA", 11}}},
        {L"'open\nMA 'x' 2", {{L"MA", 11}, {L"'x'", 2}, {L"2", 3}}},
        {L"1. .5 2.25", {{L"1.", 3}, {L"5", 3}, {L"2.25", 3}}},
        {L"<> <= >= > + - * / & | ~", {{L"<", 4}, {L">", 4}, {L"<=", 4}, {L">=", 4}, {L">", 4}, {L"+", 4}, {L"-", 4}, {L"*", 4},
                                        {L"/", 4}, {L"&", 4}, {L"|", 4}, {L"~", 4}}},
        {L"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Scan(lexer, c.text), c.kept) << std::string(c.text.begin(), c.text.end());
}

TEST(FormulaLexer, PositionsCountOneCharacterPerLineBreak)
{
    XFormulaLexer lexer;
    std::vector<XFormulaToken> tokens;
    lexer.Tokenize(L"\n\t {c}\n  7", tokens);
    ASSERT_EQ(tokens.size(), 2u);
    // The break, the tab and the blank take offsets 0 to 2, so "{c}" runs from 3 to 6, end
    // exclusive. The second break is 6 and two blanks follow, which puts "7" at 9.
    EXPECT_EQ(tokens[0].start, 3);
    EXPECT_EQ(tokens[0].end, 6);
    EXPECT_EQ(tokens[1].start, 9);
    EXPECT_EQ(tokens[1].end, 10);
}

}  // namespace
