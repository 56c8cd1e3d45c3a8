// The scanner behind the formula editor's colouring: it classifies the editor's text into
// comments, strings, numbers, operators and keyword classes for display only; it never rejects
// a formula (that is the compiler's job). Positions count characters of the scanned text, in
// which every line break is one "\n".
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct XFormulaToken {
    uint8_t kind = 0;
    int32_t start = 0;
    int32_t end = 0;  // one past the last character
};

class XFormulaLexer {
public:
    // Token kinds; 5 is internal (an identifier, replaced by a keyword class or dropped).
    enum Kind : uint8_t {
        kOther = 0,
        kComment = 1,
        kString = 2,
        kNumber = 3,
        kOperator = 4,
        kIdentifier = 5,
        kEnd = 7,
        kStyleKeyword = 8,
        kColorKeyword = 9,
        kWidthKeyword = 10,
        kKeyword = 11,
    };

    // Builds the keyword map from the formula language's element list.
    XFormulaLexer();

    // Scans the whole text and appends the kept tokens in text order.
    void Tokenize(const std::wstring& text, std::vector<XFormulaToken>& tokens);

    // The reader over the text set by Reset (Tokenize sets it itself).
    void Reset(const std::wstring& text);
    int NextToken(int32_t& start, int32_t& end);
    int GetChar();
    void UngetChar(int c);

    // The kept class of an identifier's text; 0 when it is not coloured.
    uint8_t KeywordClass(const std::wstring& word) const;

private:
    std::map<std::wstring, uint8_t> m_keywords;  // text to element type
    const std::wstring* m_text = nullptr;
    int32_t m_pos = 0;
    int32_t m_lineStart = 0;
    int32_t m_tokenStart = 0;
};
