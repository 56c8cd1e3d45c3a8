// The lexer: sentences, tokens and their resolution against the formula's elements and tables.
#include <cstring>

#include "formula/compiler/compiler.h"
#include "formula/compiler/gbk_text.h"

namespace {

enum CharClass { kBlank = 0, kLetter = 1, kDigit = 2, kDot = 3, kSingle = 4, kSymbol = 5, kLead = 6 };

// Position of the first byte of `chars` at or after pos, stepping over double-byte characters.
size_t FindAtCharBoundary(std::string_view text, size_t pos, std::string_view chars) {
  while (pos < text.size()) {
    if (chars.find(text[pos]) != std::string_view::npos) return pos;
    pos += taf::GbkCharLength(text, pos);
  }
  return std::string_view::npos;
}

bool ContinuesToken(int token_class, int byte_class) {
  switch (byte_class) {
    case kDigit:
      return token_class == kLetter || token_class == kDigit || token_class == kDot ||
             token_class == kLead;
    case kDot:
      return token_class == kLetter || token_class == kDigit || token_class == kLead;
    case kLetter:
    case kLead:
      return token_class == kLetter || token_class == kLead;
    case kSymbol:
      return token_class == kSymbol;
    default:
      return false;
  }
}

inline unsigned char Byte(char c) { return static_cast<unsigned char>(c); }

// Position of the first byte above 0x20 at or after pos, or the end. Source and sentence hold no
// NUL byte: the source comes in as a C string.
size_t SkipBlanks(const std::string& text, size_t pos) {
  const int skip = TAF_Compiler::SkipBlankChar(text.c_str() + pos);
  return skip < 0 ? text.size() : pos + static_cast<size_t>(skip);
}

}  // namespace

int TAF_Compiler::FindCharType(unsigned char c) {
  if (taf::IsGbkLeadByte(c)) return kLead;
  if (c <= 0x20 || c >= 0x7F) return kBlank;
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '#' || c == '$' || c == '_') {
    return kLetter;
  }
  if (c == '.') return kDot;
  if (c >= '0' && c <= '9') return kDigit;
  if (std::strchr("()+-*/~\"{}'", c)) return kSingle;
  return kSymbol;
}

void TAF_Compiler::ParseComment(std::string& text) {
  size_t pos = FindAtCharBoundary(text, 0, "{");
  while (pos != std::string::npos) {
    size_t close = FindAtCharBoundary(text, pos + 1, "}");
    if (close == std::string::npos) return;  // an unclosed comment stays in place
    std::memset(&text[pos], ' ', close - pos + 1);
    pos = FindAtCharBoundary(text, close + 1, "{");
  }
}

bool TAF_Compiler::IsNumeric(const std::string& text) {
  if (text.empty()) return false;
  int dots = 0;
  for (char c : text) {
    if (c == '.') {
      if (++dots > 1) return false;
    } else if (c < '0' || c > '9') {
      return false;
    }
  }
  return true;
}

bool TAF_Compiler::IsIdentifier(const std::string& text) {
  if (text.empty() || text.size() > TAF_SyntaxElement::kNameSize) return false;
  if (text[0] >= '0' && text[0] <= '9') return false;
  for (size_t i = 0; i < text.size();) {
    unsigned char c = Byte(text[i]);
    if (taf::IsGbkLeadByte(c)) {
      i += taf::GbkCharLength(text, i);
      continue;
    }
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
              c == '_' || c == '#' || c == '$';
    if (!ok) return false;
    ++i;
  }
  return true;
}

void TAF_Compiler::Parse_NOTEXT(std::string& name) {
  if (name.compare(0, 6, "NOTEXT") == 0) name.replace(0, 6, "@");
}

int TAF_Compiler::SkipBlankChar(const char* s) {
  if (!s) return -1;
  for (int i = 0; s[i]; ++i) {
    if (Byte(s[i]) > 0x20) return i;
  }
  return -1;
}

int TAF_Compiler::CheckBracket() const {
  int balance = 0;
  for (size_t i = 0; i < sentence_.size(); i += taf::GbkCharLength(sentence_, i)) {
    if (sentence_[i] == ')') ++balance;
    if (sentence_[i] == '(') --balance;
  }
  return balance;
}

void TAF_Compiler::ThrowError(int code) { throw CompilerException(code); }

int TAF_Compiler::ReadOneSentence() {
  const std::string_view src = source_;
  size_t pos = static_cast<size_t>(source_pos_);
  for (;;) {
    pos = SkipBlanks(source_, pos);
    if (pos >= src.size()) {
      source_pos_ = static_cast<int>(src.size());
      return 0;
    }
    if (src[pos] != '{') break;
    size_t close = FindAtCharBoundary(src, pos + 1, "}");
    if (close == std::string_view::npos) {
      source_pos_ = static_cast<int>(src.size());
      return 0;
    }
    pos = close + 1;
  }
  size_t end = FindAtCharBoundary(src, pos, ";");
  size_t len = end == std::string_view::npos ? src.size() - pos : end - pos + 1;
  sentence_.assign(src.substr(pos, len));
  source_pos_ = static_cast<int>(pos + len);
  cursor_ = 0;
  token_start_ = 0;
  token_length_ = 0;
  return static_cast<int>(len);
}

int TAF_Compiler::GetNextElement(std::string& out, const char* expected) {
  out.clear();
  const std::string_view s = sentence_;
  size_t pos = static_cast<size_t>(cursor_);
  pos = SkipBlanks(sentence_, pos);
  cursor_ = static_cast<int>(pos);
  token_start_ = cursor_;
  token_length_ = 0;
  if (pos >= s.size()) return 0;

  if (expected && *expected) {
    std::string_view want = expected;
    if (s.substr(pos, want.size()) != want) return 0;
    out.assign(want);
  } else if (s[pos] == '\'') {
    size_t close = FindAtCharBoundary(s, pos + 1, "'");
    if (close == std::string_view::npos) {
      token_length_ = static_cast<int>(s.size() - pos);
      ThrowError(7);
    }
    out.assign(s.substr(pos, close - pos + 1));
  } else {
    const int token_class = FindCharType(Byte(s[pos]));
    size_t end = pos + (token_class == kLead ? taf::GbkCharLength(s, pos) : 1);
    if (token_class != kSingle) {
      while (end < s.size()) {
        int byte_class = FindCharType(Byte(s[end]));
        if (!ContinuesToken(token_class, byte_class)) break;
        end += byte_class == kLead ? taf::GbkCharLength(s, end) : 1;
      }
    }
    out.assign(s.substr(pos, end - pos));
  }
  cursor_ = static_cast<int>(pos + out.size());
  token_length_ = static_cast<int>(out.size());
  return token_length_;
}

bool TAF_Compiler::GetNextElement(TAF_SyntaxElement& e) {
  e = TAF_SyntaxElement{};
  std::string token;
  if (GetNextElement(token, nullptr) == 0) return false;
  if (token[0] == '\'') {
    // A quoted text goes into the string table and stands for its index.
    strings_.push_back(token.substr(1, token.size() - 2));
    token = std::to_string(strings_.size() - 1);
  }
  return ResolveWord(token, e);
}

bool TAF_Compiler::ResolveWord(const std::string& token, TAF_SyntaxElement& e) {
  // A "#" or "$" starts a cross-symbol suffix: the word before it resolves as usual and the
  // suffix stays with the element. Only base-quote functions and IMPORT use it; the
  // calculator reads it when it runs and answers a suffix that names no period or symbol with
  // no data, never with the own symbol's. A suffix too long for its field is refused: cut
  // short it could name another symbol.
  std::string word = token;
  std::string suffix;
  if (size_t cut = FindAtCharBoundary(token, 0, "#$"); cut != std::string::npos) {
    word = token.substr(0, cut);
    suffix = token.substr(cut);
    if (suffix.size() >= TAF_SyntaxElement::kSuffixSize) ThrowError(3);
  }

  if (!word.empty() && FindElement(word, e)) {
    // A name followed by "(" is a call, never the element; the "(" stays unread.
    const int start = token_start_, length = token_length_;
    if (!PeekText("(")) return true;
    cursor_ = token_start_;
    token_start_ = start;
    token_length_ = length;
    e = TAF_SyntaxElement{};
  }
  if (const TAF_SyntaxElement* row = word.empty() ? nullptr : FindOpPtr(word.c_str())) {
    e = *row;
    taf::CopyToField(e.suffix, TAF_SyntaxElement::kSuffixSize, suffix);
    return true;
  }
  // A number longer than a name field would lose digits; it is no number then.
  if (IsNumeric(word) && word.size() <= TAF_SyntaxElement::kNameSize) {
    e.type = taf::kElemConstant;
    e.id = -1;
    taf::CopyToField(e.name, TAF_SyntaxElement::kNameSize, word);
    AddElement(e);
    return true;
  }
  if (IsIdentifier(word)) {
    e.type = taf::kElemNewName;
    taf::CopyToField(e.name, TAF_SyntaxElement::kNameSize, word);
    return true;
  }
  e.type = taf::kElemOther;
  taf::CopyToField(e.name, TAF_SyntaxElement::kNameSize, word);
  taf::CopyToField(e.suffix, TAF_SyntaxElement::kSuffixSize, suffix);
  return true;
}

void TAF_Compiler::ParseTail(TAF_DrawInfo& line) {
  std::string token;
  while (GetNextElement(token, nullptr) > 0) {
    if (token == ";") return;
    if (token == ",") continue;
    TAF_SyntaxElement macro;
    if (!FindSysMacro(token, macro)) ThrowError(12);
    switch (macro.type) {
      case taf::kElemColorMacro:
        line.colors.push_back(macro.id);
        break;
      case taf::kElemDrawStyleMacro:
        line.draw_style = macro.id;
        break;
      case taf::kElemLineWidthMacro:
        line.line_width = macro.id;
        break;
      case taf::kElemLineStyleMacro:
        line.line_style = macro.id;
        break;
      case taf::kElemLineNameMacro: {
        std::string text;
        if (GetNextElement(text, nullptr) == 0 || text[0] != '\'') ThrowError(12);
        if (text.size() > 2) line.name = "@" + text.substr(1, text.size() - 2);
        break;
      }
      default:
        ThrowError(12);
    }
  }
}

bool TAF_Compiler::PeekText(const char* text) {
  const int cursor = cursor_, start = token_start_, length = token_length_;
  std::string token;
  if (GetNextElement(token, text) > 0) return true;
  cursor_ = cursor;
  token_start_ = start;
  token_length_ = length;
  return false;
}
