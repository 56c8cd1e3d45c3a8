#pragma once
// The formula compiler: turns a formula's source text (code page 936) into a register program.
// Nothing escapes CompileStudyFormula; every error is reported through TAF_CompileError.

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "formula/compiler/compile_result.h"
#include "formula/compiler/syntax_element.h"

// Raised inside the compiler with an error code of the error table.
class CompilerException {
 public:
  explicit CompilerException(int code) : code_(code) {}
  int code() const { return code_; }

 private:
  int code_;
};

// One generated instruction before linking: operands and output are element indices.
struct TAF_MidStep {
  TAF_SyntaxElement function{};
  int32_t operands[5] = {-1, -1, -1, -1, -1};
  int32_t output = -1;
};

// Function flags of a compile result.
enum : uint32_t {
  kFlagSelect = 0x20,
  kFlagColorKLine = 0x40,
  kFlagTrade = 0x80,  // BUY, SELL, BUYK, SELLK, REGRESSTEST
  kFlagAlert = 0x100,
  kFlagTagText = 0x200,
  kFlagDrawMatrix = 0x400,
  kFlagCloud = 0x800,  // VALUE and the index-count functions
  kFlagSort = 0x1000,
};

class TAF_Compiler {
 public:
  // `parent` is the compiler of the formula that imports this one.
  explicit TAF_Compiler(TAF_Compiler* parent = nullptr);

  bool CompileStudyFormula(const char* name, const char* source,
                           const std::vector<std::string>& parameter_names,
                           TAF_CompileResult& result, TAF_CompileError& error,
                           TAF_FormulaFinder* finder);
  bool KernelCompileFormula();
  bool LinkFormula(TAF_CompileResult& result);

  // The language tables.
  static void GetSyntaxElement(std::vector<TAF_SyntaxElement>& out);
  static bool IsBaseQuotaFun(int id);
  static bool IsCloudFun(int id);
  static int HistypeStringToInt(const char* text);
  static bool IsColorRef(const char* word);
  static std::string GetErrorMessage(int code);
  static bool FindSysMacro(const std::string& word, TAF_SyntaxElement& out);

  // Lexer helpers.
  static int FindCharType(unsigned char c);
  static void ParseComment(std::string& text);
  // Index of the first byte above 0x20, or -1 when there is none.
  static int SkipBlankChar(const char* s);
  static bool IsNumeric(const std::string& text);
  static bool IsIdentifier(const std::string& text);
  static void Parse_NOTEXT(std::string& name);

  // The number of ")" minus the number of "(" in the current sentence.
  int CheckBracket() const;

  bool FindFormula(const std::string& name, std::string& source,
                   std::vector<std::string>& parameter_names);
  // A text listing of the generated steps, for diagnostics.
  void DumpMidResult(std::string& out) const;

 private:
  struct ImportRecord {
    std::string name;
    std::vector<int> arguments;  // element indices
    boost::shared_ptr<TAF_CompileResult> result;
    int first_element = -1;
    int line_count = 0;
    int cross_symbol = -1;
  };

  // Lexer.
  int ReadOneSentence();
  int GetNextElement(std::string& out, const char* expected);
  bool GetNextElement(TAF_SyntaxElement& e);
  void RollBackElement() { cursor_ = token_start_; }
  // Reads `text` when it comes next; otherwise leaves cursor and token fields as they were.
  bool PeekText(const char* text);
  void ParseTail(TAF_DrawInfo& line);
  [[noreturn]] static void ThrowError(int code);
  bool ResolveWord(const std::string& word, TAF_SyntaxElement& e);

  // Elements.
  const TAF_SyntaxElement* FindOpPtr(const char* word);
  bool FindOp(const char* word, TAF_SyntaxElement& out);
  bool AddElement(const TAF_SyntaxElement& e);
  int FindElementIdx(std::string_view name) const;
  const TAF_SyntaxElement* FindElementPtr(std::string_view name) const;
  bool FindElement(std::string_view name, TAF_SyntaxElement& out) const;
  void AddElementParams();
  void PushVar(const TAF_SyntaxElement& e);
  bool PopVar(TAF_SyntaxElement& e);
  int AddCrossSymbolInfo(const char* suffix);
  void AddDrawLineInfo(const TAF_SyntaxElement& fn, const TAF_SyntaxElement& line);
  const TAF_SyntaxElement& ElementOrThrow(std::string_view name) const;

  // Parser and code generation.
  void ParseSentence();
  void ParseExp(TAF_SyntaxElement& out, const TAF_SyntaxElement& op,
                const TAF_SyntaxElement& left, TAF_SyntaxElement& terminator);
  void ParseFun(TAF_SyntaxElement& out, const TAF_SyntaxElement& fn);
  void ExpandOneOp(const TAF_SyntaxElement& op, const TAF_SyntaxElement& left,
                   const TAF_SyntaxElement& right, TAF_SyntaxElement& out);
  void ExpandOneFunction(const TAF_SyntaxElement& fn, TAF_SyntaxElement& out);
  bool ParseImport();
  void TestCloudFun(const TAF_MidStep& step);
  void ResetCompileState();

  TAF_Compiler* parent_ = nullptr;
  TAF_FormulaFinder* finder_ = nullptr;
  std::string name_;
  std::string source_;
  std::string sentence_;
  int source_pos_ = 0;
  int cursor_ = 0;
  int token_start_ = 0;
  int token_length_ = 0;
  std::vector<TAF_SyntaxElement> elements_;
  std::unordered_map<std::string, int> element_map_;  // upper-case name to element index
  std::vector<TAF_SyntaxElement> var_stack_;
  std::vector<std::string> parameter_names_;
  std::vector<TAF_MidStep> steps_;
  std::vector<ImportRecord> imports_;
  std::vector<TAF_DrawInfo> line_infos_;
  std::vector<std::string> cross_symbols_;
  std::vector<std::string> strings_;
  std::set<std::string> value_names_;
  std::set<std::string> count_names_;
  TAF_CompileResult* result_ = nullptr;
  TAF_CompileError* error_ = nullptr;
  int temporaries_ = 0;
  int constants_ = 0;
  int outputs_ = 0;
  int sentence_temporaries_ = 0;
  int nesting_ = 0;  // depth of nested expressions in the current sentence
  uint8_t data_flag_ = 0;
  uint32_t function_flags_ = 0;
};
