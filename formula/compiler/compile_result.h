#pragma once
// What a compile hands to the calculator and the main program.

#include <cstdint>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

// One register instruction: a function id, five operand registers (-1 = none) and the output.
struct TAF_CalcStep {
  int32_t id = 0;
  int32_t operands[5] = {-1, -1, -1, -1, -1};
  int32_t output = -1;
};

// The drawing of one output line or draw function.
struct TAF_DrawInfo {
  std::string name;          // begins with "@" for unnamed lines
  int32_t draw_style = 1;    // 1 plain line; other codes from the draw macros and draw functions
  int32_t line_width = 0;    // 0 default, 1 to 9
  int32_t output_number = 0; // index among the output lines
  int32_t line_count = 1;    // consecutive output lines used (a draw function's parameter count)
  std::vector<int> colors;   // colour references in the order given
  int32_t line_style = 0;    // 0 default, 2 dotted
};

struct TAF_CompileResult;

// One IMPORT, run before the instructions.
struct TAF_ImportInfo {
  std::string name;
  int32_t first_register = -1;  // first register of the copied output lines
  int32_t line_count = 0;       // number of copied lines
  std::vector<int> arguments;   // argument registers
  boost::shared_ptr<TAF_CompileResult> result;
  int32_t cross_symbol = -1;    // index into the cross-symbol list, -1 for the own symbol
};

struct TAF_CompileResult {
  uint8_t data_flag = 0;
  uint32_t function_flags = 0;
  int32_t register_count = 0;   // parameters + constants + output lines + temporaries
  int32_t line_count = 0;       // output lines
  std::vector<std::string> parameter_names;
  std::vector<TAF_DrawInfo> line_infos;
  std::vector<std::string> cross_symbols;  // distinct suffix texts
  std::vector<double> constants;
  std::vector<std::string> strings;        // quoted literals
  std::vector<TAF_CalcStep> steps;
  std::vector<TAF_ImportInfo> imports;
  std::vector<std::string> value_names;    // sorted, distinct
  std::vector<std::string> count_names;    // sorted, distinct
};

struct TAF_CompileError {
  int32_t code = 0;
  std::string message;          // code page 936
  int32_t sentence_start = 0;   // byte offset in the source
  int32_t sentence_length = 0;
  int32_t token_start = 0;      // offset in the sentence
  int32_t token_length = 0;
};

// The caller's lookup of formulas named in IMPORT sentences.
class TAF_FormulaFinder {
 public:
  virtual ~TAF_FormulaFinder() = default;
  virtual bool FindFormula(const std::string& name, std::string& source,
                           std::vector<std::string>& parameter_names) = 0;
};
