// The compile driver and the linker that numbers registers and builds the compile result.
#include <charconv>

#include "formula/compiler/compiler.h"

namespace {

// A constant's text as a number; like atof, a text that is no number gives 0. Independent of
// the process locale.
double ConstantValue(std::string_view text) {
  // Parsing stops at the first character that does not belong to the number, and the rest is
  // ignored, so "12.5" gives 12.5 and "12X" gives 12. A value outside the range of double sets ec
  // and gives 0.
  double value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() ? value : 0.0;
}

// The sentence fields are byte positions in the source, the token fields are positions inside that
// sentence. The code is stored before the message, so it survives if building the message text
// throws.
void FillError(TAF_CompileError& error, int code, int sentence_start, int sentence_length,
               int token_start, int token_length) {
  error.code = code;
  error.message = TAF_Compiler::GetErrorMessage(code);
  error.sentence_start = sentence_start;
  error.sentence_length = sentence_length;
  error.token_start = token_start;
  error.token_length = token_length;
}

}  // namespace

// The parent is not owned. CompileStudyFormula follows the pointer, so the importing compiler must
// outlive this one's compile.
TAF_Compiler::TAF_Compiler(TAF_Compiler* parent) : parent_(parent) {}

bool TAF_Compiler::CompileStudyFormula(const char* name, const char* source,
                                       const std::vector<std::string>& parameter_names,
                                       TAF_CompileResult& result, TAF_CompileError& error,
                                       TAF_FormulaFinder* finder) {
  try {
    name_ = name ? name : "";
    source_ = source ? source : "";
    parameter_names_ = parameter_names;
    finder_ = finder;
    result_ = &result;
    error_ = &error;
    // ResetCompileState does not clear the two flag fields, so they are cleared here. FindOpPtr
    // then ORs bits into them throughout the parse.
    function_flags_ = 0;
    data_flag_ = 0;
    // A formula importing itself, directly or through others.
    for (const TAF_Compiler* p = parent_; p; p = p->parent_) {
      // When A imports B and B imports A, the third compiler meets its own name two parents up and
      // stops before parsing, which ends the recursion. Names are compared byte for byte, so case
      // matters.
      if (p->name_ == name_) return false;
    }
    // LinkFormula starts by replacing the whole result, so the flags can be copied only after it;
    // set earlier, they would be lost.
    if (!KernelCompileFormula() || !LinkFormula(result)) return false;
    result.data_flag = data_flag_;
    result.function_flags = function_flags_;
    return true;
  } catch (...) {
    // Out of memory and the like: nothing leaves the compiler.
    try {
      // Filling in the message allocates and may throw again, hence the inner try. Code 15 is
      // already stored by then.
      FillError(error, 15, 0, 0, 0, 0);
    } catch (...) {
    }
    return false;
  }
}

// Makes the object reusable for another compile. The name, source, parameter names and flags are
// left alone. The element list and its map must be cleared together, because the map holds indices
// into the list.
void TAF_Compiler::ResetCompileState() {
  var_stack_.clear();
  steps_.clear();
  imports_.clear();
  line_infos_.clear();
  sentence_.clear();
  cross_symbols_.clear();
  strings_.clear();
  value_names_.clear();
  count_names_.clear();
  source_pos_ = cursor_ = token_start_ = token_length_ = 0;
  temporaries_ = constants_ = outputs_ = sentence_temporaries_ = nesting_ = 0;
  elements_.clear();
  element_map_.clear();
}

bool TAF_Compiler::KernelCompileFormula() {
  ResetCompileState();
  TAF_CompileError local_error;
  // Called directly, without CompileStudyFormula before it, this method has no error target, and
  // the local one takes its place.
  TAF_CompileError& error = error_ ? *error_ : local_error;
  try {
    ParseComment(source_);
    // Parameters go in before the first sentence so that formula text can refer to them. This
    // stays inside the try because a duplicate name throws.
    AddElementParams();
    while (source_pos_ < static_cast<int>(source_.size())) {
      // The loop ends only because ReadOneSentence moves source_pos_ forward; a result of 0 or
      // less means there is no sentence to parse.
      if (ReadOneSentence() > 0) ParseSentence();
    }
  } catch (const CompilerException& ex) {
    const int length = static_cast<int>(sentence_.size());
    // The sentence start is counted back from the read position: at position 30 with a sentence of
    // 12 bytes it is 18.
    FillError(error, ex.code(), source_pos_ - length, length, token_start_, token_length_);
    return false;
  }
  if (steps_.empty()) {
    FillError(error, 6, 0, 0, 0, 0);  // nothing to calculate
    return false;
  }
  return true;
}

bool TAF_Compiler::LinkFormula(TAF_CompileResult& result) {
  result = TAF_CompileResult{};
  const int P = static_cast<int>(parameter_names_.size());
  const int K = constants_, L = outputs_, T = temporaries_;
  // With 2 parameters, 3 constants, 1 output line and 4 temporaries, the registers are 0 to 1, 2
  // to 4, 5, and 6 to 9, so the count is 10.
  result.register_count = P + K + L + T;
  result.line_count = L;
  result.line_infos = line_infos_;
  result.cross_symbols = cross_symbols_;
  result.parameter_names = parameter_names_;
  result.strings = strings_;
  result.value_names.assign(value_names_.begin(), value_names_.end());
  result.count_names.assign(count_names_.begin(), count_names_.end());

  // Registers: parameters, constants, output lines, then temporaries and variables.
  std::vector<int> registers(elements_.size(), -1);
  for (size_t i = 0; i < elements_.size(); ++i) {
    const TAF_SyntaxElement& e = elements_[i];
    switch (e.type) {
      case taf::kElemParameter: registers[i] = e.id; break;
      case taf::kElemConstant:
        registers[i] = P + e.id;
        // AddElement numbers constants in the order they enter elements_, and this loop runs in
        // that same order, so constants[k] is the value for register P + k.
        result.constants.push_back(ConstantValue(e.Name()));
        break;
      case taf::kElemOutput: registers[i] = P + K + e.id; break;
      case taf::kElemVariable: registers[i] = P + K + L + e.id; break;
      default: break;
    }
  }
  // A negative element index means no element and stays -1 as a register.
  auto register_of = [&](int element) { return element >= 0 ? registers[element] : -1; };

  for (const ImportRecord& record : imports_) {
    TAF_ImportInfo info;
    info.name = record.name;
    // Only the first register and a count are passed on, so the copied lines must have consecutive
    // output ids.
    info.first_register = register_of(record.first_element);
    info.line_count = record.line_count;
    for (int arg : record.arguments) info.arguments.push_back(register_of(arg));
    info.result = record.result;
    info.cross_symbol = record.cross_symbol;
    result.imports.push_back(std::move(info));
  }
  for (const TAF_MidStep& step : steps_) {
    TAF_CalcStep out;
    out.id = step.function.id;
    out.output = register_of(step.output);
    // Steps keep their generated order. Operand slots past the function's parameter count are
    // written as -1, whatever the unlinked step holds there.
    for (int i = 0; i < 5; ++i) {
      // A base-quote function's implicit operand 0 carries its cross-symbol index.
      const bool used = i < step.function.param_count || (i == 0 && IsBaseQuotaFun(out.id));
      out.operands[i] = used ? register_of(step.operands[i]) : -1;
    }
    result.steps.push_back(out);
  }
  return true;
}
