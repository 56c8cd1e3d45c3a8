// The formula's elements, operand stack, line infos and cross-symbol list.
#include <algorithm>
#include <cstdio>

#include "formula/compiler/compiler.h"
#include "formula/compiler/gbk_text.h"
#include "formula/compiler/language_tables.h"

namespace {

// Ids without a flag give 0, so the caller can OR the result in without testing it.
uint32_t FunctionFlagOf(int id) {
  switch (id) {
    case taf::kIdSelect: return kFlagSelect;
    case taf::kIdColorKLine: return kFlagColorKLine;
    case taf::kIdBuy:
    case taf::kIdSell:
    case taf::kIdBuyK:
    case taf::kIdSellK:
    case taf::kIdRegressTest: return kFlagTrade;
    case taf::kIdAlert: return kFlagAlert;
    case 1011:  // TAGTEXT
    case 1012:  // TAGTEXTN
      return kFlagTagText;
    case 1013:  // DRAWMATRIX
      return kFlagDrawMatrix;
    case taf::kIdValue:
    case taf::kIdIndexCountNum:
    case taf::kIdIndexCountTotal:
    case taf::kIdIndexCountPre: return kFlagCloud;
    case taf::kIdSort: return kFlagSort;
    default: return 0;
  }
}

int32_t DrawStyleOf(int id) {
  // Draw functions 1003 to 1017 and their draw style codes.
  static constexpr int32_t kStyles[] = {5, 10, 11, 12, 14, 15, 2, 16, 17, 18, 19, 20, 21, 22, 23};
  // The table is indexed by distance from the first draw function: id 1009 is entry 6 and gives
  // style 2. An id outside the range gets 1, the plain line.
  if (id >= taf::kIdStickLine && id <= 1017) return kStyles[id - taf::kIdStickLine];
  return 1;
}

}  // namespace

// A successful lookup has a side effect: it adds the function's bits to the flags of the whole
// formula. RollBackElement moves only the cursor, so re-reading a word does not take those bits
// back.
const TAF_SyntaxElement* TAF_Compiler::FindOpPtr(const char* word) {
  const TAF_SyntaxElement* row = taf::FindFunctionRow(taf::UpperGbk(word ? word : ""));
  if (row) {
    function_flags_ |= FunctionFlagOf(row->id);
    data_flag_ |= static_cast<uint8_t>(row->data_flag);
  }
  return row;
}

bool TAF_Compiler::FindOp(const char* word, TAF_SyntaxElement& out) {
  const TAF_SyntaxElement* row = FindOpPtr(word);
  if (!row) return false;
  out = *row;
  return true;
}

// Names are unique regardless of case, and a duplicate changes nothing. The result is true only
// for a new element whose type lies from kElemConstant to kElemOutput; one of another type is
// stored and still returns false.
bool TAF_Compiler::AddElement(const TAF_SyntaxElement& e) {
  std::string key = taf::UpperGbk(e.Name());
  if (element_map_.count(key)) return false;
  TAF_SyntaxElement copy = e;
  switch (copy.type) {
    // Each of these types has its own counter, and LinkFormula uses the id as an offset within
    // that type's registers. With 2 parameters, the second constant has id 1 and lands in register
    // 3.
    case taf::kElemConstant: copy.id = constants_++; break;
    case taf::kElemVariable: copy.id = temporaries_++; break;
    case taf::kElemOutput: copy.id = outputs_++; break;
    default: break;
  }
  // The index is the list size before the push, which is the position the element is about to
  // take; the two lines must stay in this order.
  element_map_.emplace(std::move(key), static_cast<int>(elements_.size()));
  elements_.push_back(copy);
  return copy.type >= taf::kElemConstant && copy.type <= taf::kElemOutput;
}

int TAF_Compiler::FindElementIdx(std::string_view name) const {
  auto it = element_map_.find(taf::UpperGbk(name));
  return it == element_map_.end() ? -1 : it->second;
}

// The pointer leads into the elements_ vector, so it is valid only until the next AddElement,
// which may move the storage. FindElement gives a copy instead.
const TAF_SyntaxElement* TAF_Compiler::FindElementPtr(std::string_view name) const {
  int idx = FindElementIdx(name);
  return idx < 0 ? nullptr : &elements_[idx];
}

bool TAF_Compiler::FindElement(std::string_view name, TAF_SyntaxElement& out) const {
  const TAF_SyntaxElement* e = FindElementPtr(name);
  if (!e) return false;
  out = *e;
  return true;
}

// For names that must already exist; a missing one ends the compile with error 15. The reference
// is as short-lived as the pointer from FindElementPtr.
const TAF_SyntaxElement& TAF_Compiler::ElementOrThrow(std::string_view name) const {
  const TAF_SyntaxElement* e = FindElementPtr(name);
  if (!e) ThrowError(15);
  return *e;
}

void TAF_Compiler::AddElementParams() {
  for (size_t i = 0; i < parameter_names_.size(); ++i) {
    TAF_SyntaxElement e{};
    taf::CopyToField(e.name, TAF_SyntaxElement::kNameSize, taf::UpperGbk(parameter_names_[i]));
    e.type = taf::kElemParameter;
    // The id is the position in the caller's list, and it becomes the register number unchanged,
    // so parameter values are laid out in the caller's order.
    e.id = static_cast<int32_t>(i);
    // "N" and "n" count as duplicates. Without this check AddElement would drop the second one
    // silently and its register would have no element.
    if (FindElementIdx(e.Name()) >= 0) ThrowError(16);
    AddElement(e);
  }
}

void TAF_Compiler::PushVar(const TAF_SyntaxElement& e) {
  if (e.Empty()) ThrowError(15);
  var_stack_.push_back(e);
}

bool TAF_Compiler::PopVar(TAF_SyntaxElement& e) {
  if (var_stack_.empty()) {
    // On an empty stack the caller gets a blank element instead of whatever e held before.
    e = TAF_SyntaxElement{};
    return false;
  }
  e = var_stack_.back();
  var_stack_.pop_back();
  return true;
}

int TAF_Compiler::AddCrossSymbolInfo(const char* suffix) {
  // Suffixes are compared as text, so the same two parts written in the other order get a separate
  // entry. Entries are only appended during a compile, so an index already handed out stays valid.
  auto it = std::find(cross_symbols_.begin(), cross_symbols_.end(), suffix);
  if (it != cross_symbols_.end()) return static_cast<int>(it - cross_symbols_.begin());
  cross_symbols_.emplace_back(suffix);
  return static_cast<int>(cross_symbols_.size() - 1);
}

void TAF_Compiler::AddDrawLineInfo(const TAF_SyntaxElement& fn, const TAF_SyntaxElement& line) {
  TAF_DrawInfo info;
  info.name.assign(line.Name());
  // Works on the copy in info, so the element keeps the name it is looked up by.
  Parse_NOTEXT(info.name);
  info.output_number = line.id;
  // A draw function takes one output line per parameter, starting at output_number; with 4
  // parameters it covers 4 lines. Anything else covers one.
  info.line_count = fn.type == taf::kElemDrawFunction ? fn.param_count : 1;
  info.draw_style = DrawStyleOf(fn.id);
  line_infos_.push_back(std::move(info));
}

bool TAF_Compiler::FindFormula(const std::string& name, std::string& source,
                               std::vector<std::string>& parameter_names) {
  // Without a finder, every formula counts as not found.
  return finder_ && finder_->FindFormula(name, source, parameter_names);
}

void TAF_Compiler::DumpMidResult(std::string& out) const {
  out = "Sn\tOut\tFun\tPara1\tPara2\tPara3\tPara4\tPara5\r\n";
  out.append(68, '-');
  out += "\r\n";
  // Gives an empty cell for -1 or an index outside the list, so a step with missing operands can
  // still be listed.
  auto name_of = [&](int idx) {
    return idx >= 0 && idx < static_cast<int>(elements_.size()) ? std::string(elements_[idx].Name())
                                                                 : std::string();
  };
  for (size_t i = 0; i < steps_.size(); ++i) {
    const TAF_MidStep& step = steps_[i];
    out += std::to_string(i) + "\t" + name_of(step.output) + "\t" +
           std::string(step.function.Name());
    // The limit of 5 is the size of the operand array. Only declared parameters are listed, so the
    // implicit operand of a base-quote function without parameters does not appear.
    for (int p = 0; p < step.function.param_count && p < 5; ++p) {
      out += "\t" + name_of(step.operands[p]);
    }
    out += "\r\n";
  }
}
