/*
 * Splits formula text into ranges for colouring. The constructor loads the compiler's element
 * names into m_keywords; Tokenize then sets the text, calls NextToken until kEnd, and swaps each
 * identifier for its keyword class. Identifiers without a class and kOther ranges are dropped, so
 * the tokens may leave gaps in the text. All scanning moves the shared position m_pos, and a scan
 * that reads one character too many returns it through UngetChar.
 */
#include "app/formulas/dialogs/formula_lexer.h"

#include "base/common/xstr.h"
#include "formula/compiler/compiler.h"

namespace {

bool IsLatin(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(int c) { return c >= '0' && c <= '9'; }
// A '#' can only begin a word, since IsWordPart leaves it out: "#AB#C" scans as "#AB" and then
// "#C". Codes above 127 count as letters, which admits Chinese names.
bool IsWordStart(int c) { return IsLatin(c) || c == '_' || c > 127 || c == '#'; }
bool IsWordPart(int c) { return IsLatin(c) || IsDigit(c) || c == '_' || c > 127; }

}  // namespace

XFormulaLexer::XFormulaLexer()
{
    std::vector<TAF_SyntaxElement> elements;
    TAF_Compiler::GetSyntaxElement(elements);
    for (const TAF_SyntaxElement& e : elements) {
        const CString name = XStr::ASC2UNC(std::string(e.Name()));
        m_keywords[std::wstring(name.GetString())] = e.type;  // a later entry of a name wins
    }
}

uint8_t XFormulaLexer::KeywordClass(const std::wstring& word) const
{
    const auto it = m_keywords.find(word);
    if (it == m_keywords.end()) return 0;
    switch (it->second) {
        case taf::kElemImport:
        case taf::kElemAs:
        case taf::kElemFunction:
        case taf::kElemOperator:
        case taf::kElemDrawFunction: return kKeyword;
        case taf::kElemColorMacro: return kColorKeyword;
        case taf::kElemDrawStyleMacro:
        case taf::kElemLineStyleMacro: return kStyleKeyword;
        case taf::kElemLineWidthMacro:
        case taf::kElemPeriodMacro: return kWidthKeyword;
        default: return 0;
    }
}

void XFormulaLexer::Reset(const std::wstring& text)
{
    m_text = &text;
    m_pos = m_lineStart = m_tokenStart = 0;
}

// Returns -1 at the end without moving m_pos, which is why UngetChar must not step back for -1.
int XFormulaLexer::GetChar()
{
    if (!m_text || m_pos >= static_cast<int32_t>(m_text->size())) return -1;
    const int c = static_cast<int>(static_cast<uint32_t>((*m_text)[static_cast<size_t>(m_pos++)]));
    if (c == '\n') m_lineStart = m_pos;
    return c;
}

void XFormulaLexer::UngetChar(int c)
{
    // A put-back never crosses back over a line break already read.
    if (c != -1 && m_pos > m_lineStart) --m_pos;
}

int XFormulaLexer::NextToken(int32_t& start, int32_t& end)
{
    int c = GetChar();
    while (c == '\t' || c == '\n' || c == '\r' || c == ' ') c = GetChar();
    start = end = m_pos;
    if (c == -1) return kEnd;
    m_tokenStart = start = m_pos - 1;
    int kind = kOther;
    if (c == '{') {
        for (c = GetChar(); c != -1 && c != '}'; c = GetChar()) {}
        // An unclosed comment has run to the end of the text and becomes kOther, so Tokenize drops
        // it.
        kind = c == '}' ? kComment : kOther;
    } else if (c == '\'') {
        for (c = GetChar(); c != -1 && c != '\'' && c != '\n'; c = GetChar()) {}
        kind = c == '\'' ? kString : kOther;
    } else if (IsDigit(c)) {
        // For "12.5+" at position 0 the loops read up to '+', which is put back, leaving start 0
        // and end 4.
        for (c = GetChar(); IsDigit(c); c = GetChar()) {}
        if (c == '.')
            for (c = GetChar(); IsDigit(c); c = GetChar()) {}
        UngetChar(c);
        kind = kNumber;
    } else if (c == '&' || c == '*' || c == '+' || c == ',' || c == '-' || c == '/' || c == '|' || c == '~') {
        kind = kOperator;
    } else if (c == ':' || c == '<' || c == '>') {
        // Takes ":=", "<=" and ">=" as one token; "<>" gives two, as '>' is put back and read
        // again.
        c = GetChar();
        if (c != '=') UngetChar(c);
        kind = kOperator;
    } else if (IsWordStart(c)) {
        for (c = GetChar(); IsWordPart(c); c = GetChar()) {}
        UngetChar(c);
        kind = kIdentifier;
    }
    end = m_pos;
    return kind;
}

void XFormulaLexer::Tokenize(const std::wstring& text, std::vector<XFormulaToken>& tokens)
{
    Reset(text);
    int32_t start = 0, end = 0;
    for (int kind = NextToken(start, end); kind != kEnd; kind = NextToken(start, end)) {
        if (kind == kIdentifier) {
            kind = KeywordClass(text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start)));
            if (kind == 0) continue;
        } else if (kind == kOther) {
            continue;
        }
        tokens.push_back(XFormulaToken{static_cast<uint8_t>(kind), start, end});
    }
    // The text belongs to the caller, so the pointer is cleared before it can dangle; GetChar then
    // answers -1.
    m_text = nullptr;
}
