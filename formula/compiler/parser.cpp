// The operator-precedence parser and the generation of instructions.
#include <charconv>
#include <cstdio>

#include <boost/make_shared.hpp>

#include "formula/compiler/compiler.h"
#include "formula/compiler/gbk_text.h"
#include "formula/compiler/language_tables.h"

namespace {

// Deeper nesting (brackets, unary operators) is refused as a stack overflow.
constexpr int kMaxNesting = 200;

// The lookup result is used without a test, so the name must be in the table. The parser passes
// the fixed spellings ":", "@@" and "NEGATIVE".
const TAF_SyntaxElement& TableRow(std::string_view name) {
  return *taf::FindFunctionRow(name);
}

// The name is compared as well as the type because the separators share the id 1000.
bool IsSeparator(const TAF_SyntaxElement& e, std::string_view text) {
  return e.type == taf::kElemSeparator && e.Name() == text;
}

// Depends on the order of the element types: a type placed between kElemConstant and kElemOutput
// counts as a value.
bool IsOperand(const TAF_SyntaxElement& e) {
  return e.type >= taf::kElemConstant && e.type <= taf::kElemOutput;
}

// Signal functions whose unnamed output lines are marked "@_S_@".
bool IsSignalFunction(int id) {
  switch (id) {
    case taf::kIdColorKLine:
    case taf::kIdSelect:
    case taf::kIdAlert:
    case taf::kIdBuy:
    case taf::kIdSell:
    case taf::kIdBuyK:
    case taf::kIdSellK:
    case taf::kIdRegressTest:
      return true;
    default:
      return false;
  }
}

// Functions with a variant for a constant first argument (the next id).
bool HasConstantVariant(int id) {
  return id == taf::kIdZig || id == taf::kIdTroughBars || id == taf::kIdTrough ||
         id == taf::kIdPeakBars || id == taf::kIdPeak;
}

// A name too long for the field is cut without notice. A caller that cares compares the lengths
// afterwards, as ParseImport does.
TAF_SyntaxElement NamedElement(std::string_view name, uint8_t type) {
  TAF_SyntaxElement e{};
  taf::CopyToField(e.name, TAF_SyntaxElement::kNameSize, name);
  e.type = type;
  return e;
}

}  // namespace

// Compiles the sentence held in sentence_. Its first element picks the form: a new name with ":"
// or ":=", an unnamed expression that starts with a function, a draw function, or IMPORT. For the
// first two, the assignment goes to ParseExp as the pending operator, so the store is emitted
// after the steps that compute the value.
void TAF_Compiler::ParseSentence() {
  sentence_temporaries_ = 0;
  nesting_ = 0;
  TAF_SyntaxElement first;
  if (!GetNextElement(first)) return;

  TAF_SyntaxElement target{};
  TAF_SyntaxElement assign{};
  switch (first.type) {
    case taf::kElemNewName: {
      // Reading the next element overwrites the token position, which error 19 needs for the name.
      const int start = token_start_, length = token_length_;
      TAF_SyntaxElement op;
      if (!GetNextElement(op)) ThrowError(6);
      if (op.type == taf::kElemOperator && op.id == taf::kIdAssign) {
        // Both spellings have the same id, so the name decides: "X:" makes an output line, "X:=" a
        // variable.
        target = NamedElement(first.Name(),
                              op.Name() == ":" ? taf::kElemOutput : taf::kElemVariable);
        assign = op;
      } else if (op.type == taf::kElemFunction && op.id == taf::kIdOpenParen) {
        token_start_ = start;  // an unknown function: reported at its name
        token_length_ = length;
        ThrowError(19);
      } else {
        ThrowError(6);
      }
      break;
    }
    case taf::kElemImport:
      if (!ParseImport()) ThrowError(7);
      return;
    case taf::kElemFunction: {
      char name[32];
      std::snprintf(name, sizeof name, IsSignalFunction(first.id) ? "@_S_@N%d" : "@N%d", outputs_);
      // The function name belongs to the value, so ParseExp has to read it again. From here the
      // sentence is treated as if a name such as @N2 and ":" stood before it.
      RollBackElement();
      target = NamedElement(name, taf::kElemOutput);
      assign = TableRow(":");
      break;
    }
    case taf::kElemDrawFunction: {
      TAF_SyntaxElement out;
      ParseFun(out, first);
      // ParseFun registers the draw line after its arguments, so back() is the line of this very
      // call.
      if (!line_infos_.empty()) ParseTail(line_infos_.back());
      return;
    }
    case taf::kElemVariable:
      ThrowError(1);
    case taf::kElemSeparator:
      if (first.Name() == ";") return;
      ThrowError(6);
    case taf::kElemBrace:
      ThrowError(18);
    default:
      ThrowError(6);
  }

  // The target must exist before the expression is parsed, since ExpandOneFunction looks up the
  // output by name and raises 15 if it is absent.
  if (!AddElement(target)) ThrowError(15);
  // Taken as a copy, and the line below as an index, because both lists can grow while the
  // expression is parsed and a reference could go stale.
  const TAF_SyntaxElement added = elements_.back();
  int line_index = -1;
  if (added.type == taf::kElemOutput) {
    AddDrawLineInfo(assign, added);
    line_index = static_cast<int>(line_infos_.size()) - 1;
  }
  TAF_SyntaxElement value, terminator;
  ParseExp(value, assign, added, terminator);
  // The last sentence may end without ";".
  if (terminator.type == taf::kElemNone || IsSeparator(terminator, ";")) return;
  // A comma here starts the line attributes. A variable has no line to carry them, so its comma
  // ends in error 7.
  if (IsSeparator(terminator, ",") && line_index >= 0) {
    ParseTail(line_infos_[line_index]);
    return;
  }
  if (IsSeparator(terminator, ")")) ThrowError(10);
  ThrowError(7);
}

// Parses operands and operators until one comes that the pending operator op cannot take, and
// hands that token back in terminator. For X:=A+B; the call starts with ":=" and X, and A becomes
// the right operand. "+" has 6 against 1, so a nested call gets "+" with A, reads B, emits the
// addition into @@0000 and returns ";". The outer call then emits the store of @@0000 into X.
void TAF_Compiler::ParseExp(TAF_SyntaxElement& out, const TAF_SyntaxElement& op,
                            const TAF_SyntaxElement& left, TAF_SyntaxElement& terminator) {
  if (nesting_ >= kMaxNesting) ThrowError(13);
  struct Depth {
    int& n;
    explicit Depth(int& v) : n(v) { ++n; }
    // Runs on a thrown error as well as on a return, so the depth stays balanced.
    ~Depth() { --n; }
  } depth(nesting_);

  TAF_SyntaxElement pending = op;
  TAF_SyntaxElement lhs = left;
  TAF_SyntaxElement rhs{};
  auto has_pending = [&] { return pending.type == taf::kElemOperator; };
  auto unary = [](const TAF_SyntaxElement& o) { return o.param_count == 1; };
  // A unary pending operator takes its one operand on the right.
  auto expecting_operand = [&] {
    if (!has_pending()) return lhs.Empty();
    if (unary(pending)) return rhs.Empty();
    return lhs.Empty() || rhs.Empty();
  };
  auto place_operand = [&](const TAF_SyntaxElement& v) {
    // Two values in a row, as in "A B", end here.
    if (!expecting_operand()) ThrowError(7);
    if (has_pending() && (unary(pending) || !lhs.Empty())) {
      rhs = v;
    } else {
      lhs = v;
    }
  };
  auto finish = [&](const TAF_SyntaxElement& end) {
    if (has_pending()) {
      // A missing operand shows up as a wrong count in ExpandOneOp: "X:=;" brings X alone and
      // raises 7.
      ExpandOneOp(pending, lhs, rhs, out);
    } else {
      if (lhs.Empty()) ThrowError(7);
      out = lhs;
    }
    terminator = end;
  };

  TAF_SyntaxElement token;
  bool carried = false;  // a token handed back by a nested expression
  for (;;) {
    // The end of the sentence becomes an empty token, which closes the expression like a
    // separator.
    if (!carried && !GetNextElement(token)) token = TAF_SyntaxElement{};
    carried = false;
    if (IsOperand(token)) {
      place_operand(token);
      continue;
    }
    switch (token.type) {
      case taf::kElemFunction: {
        TAF_SyntaxElement value;
        ParseFun(value, token);
        place_operand(value);
        continue;
      }
      case taf::kElemOperator:
        break;
      case taf::kElemNone:
      case taf::kElemSeparator:
        finish(token);
        return;
      case taf::kElemNewName:
        ThrowError(12);
      case taf::kElemBrace:
        ThrowError(18);
      default:
        ThrowError(6);
    }

    if (expecting_operand()) {
      // Unary position: "-" negates, "+" is dropped, only unary operators may stand here.
      if (token.Name() == "+") continue;
      if (token.Name() == "-") token = TableRow("NEGATIVE");
      if (!unary(token)) ThrowError(7);
      if (!has_pending()) {
        pending = token;
        continue;
      }
      TAF_SyntaxElement value, next;
      // The prefix operator gets its own call, with nothing on its left. In -A*B that call returns
      // -A as soon as it sees "*", because 7 is not above 8. The "*" comes back in next and is
      // carried into the following pass; reading a fresh token there would lose it.
      ParseExp(value, token, TAF_SyntaxElement{}, next);
      place_operand(value);
      token = next;
      carried = true;
      continue;
    }
    if (unary(token)) ThrowError(7);
    if (!has_pending()) {
      pending = token;
      continue;
    }
    // A tighter operator takes the right operand; equal precedence groups to the left.
    while (token.type == taf::kElemOperator && token.precedence > pending.precedence) {
      TAF_SyntaxElement value, next;
      // The right operand moves over to become the left one of the tighter operator. For A>B*C+D,
      // "*" takes B and returns at "+", which is still tighter than ">" and so takes B*C in the
      // next pass. The strict comparison is what makes A-B-C group to the left.
      ParseExp(value, token, rhs, next);
      rhs = value;
      token = next;
    }
    finish(token);
    return;
  }
}

// Parses each argument with its own ParseExp under "@@", whose precedence 0 is below that of the
// other operators, so an argument runs up to its comma or bracket. The values wait on the variable
// stack for ExpandOneFunction. For a plain "(", already consumed as fn, the single value is popped
// again and no step is emitted; "(A,B)" fails the count with error 8.
void TAF_Compiler::ParseFun(TAF_SyntaxElement& out, const TAF_SyntaxElement& fn) {
  const bool brackets = fn.id == taf::kIdOpenParen;
  if (!brackets) {
    if (fn.param_count > 0) {
      if (!PeekText("(")) ThrowError(10);
    } else {
      // A function without parameters may be written bare or with "()".
      if (PeekText("(") && !PeekText(")")) ThrowError(8);
      out = TAF_SyntaxElement{};
      ExpandOneFunction(fn, out);
      return;
    }
  }
  int count = 0;
  for (;;) {
    TAF_SyntaxElement value, terminator;
    ParseExp(value, TableRow("@@"), TAF_SyntaxElement{}, terminator);
    // The text ended before the closing bracket.
    if (terminator.type == taf::kElemNone) ThrowError(9);
    // Nothing stood between the separators, as in MA(C,).
    if (value.Empty()) ThrowError(8);
    PushVar(value);
    ++count;
    if (IsSeparator(terminator, ")")) break;
    if (!IsSeparator(terminator, ",")) ThrowError(7);
  }
  if (count != fn.param_count) ThrowError(8);
  out = TAF_SyntaxElement{};
  if (brackets) {
    PopVar(out);
    return;
  }
  ExpandOneFunction(fn, out);
}

void TAF_Compiler::ExpandOneOp(const TAF_SyntaxElement& op, const TAF_SyntaxElement& left,
                               const TAF_SyntaxElement& right, TAF_SyntaxElement& out) {
  // "@@" just frames an argument, so its operand passes through without a step. An empty one is
  // left for ParseFun to refuse.
  if (op.id == taf::kIdArgument) {
    out = right;
    return;
  }
  int count = 0;
  // Left is pushed before right, so that it ends up as operand 0.
  if (!left.Empty()) {
    PushVar(left);
    ++count;
  }
  if (!right.Empty()) {
    PushVar(right);
    ++count;
  }
  if (count != op.param_count) ThrowError(7);
  TAF_SyntaxElement result{};
  // Without a result set here, ExpandOneFunction would store into a new temporary.
  if (op.id == taf::kIdAssign) result = left;  // the assigned line or variable
  ExpandOneFunction(op, result);
  out = result;
}

// Emits one step. A filled out names the destination; an empty one asks for a temporary or, for a
// draw function, for its own output lines. The steps of the operands were emitted while they were
// parsed, so they precede this one.
void TAF_Compiler::ExpandOneFunction(const TAF_SyntaxElement& fn, TAF_SyntaxElement& out) {
  if (fn.type != taf::kElemFunction && fn.type != taf::kElemOperator &&
      fn.type != taf::kElemDrawFunction) {
    ThrowError(15);
  }
  if (fn.type == taf::kElemDrawFunction && !out.Empty()) ThrowError(7);
  const int params = fn.param_count > 5 ? 5 : fn.param_count;
  if (static_cast<int>(var_stack_.size()) < params) ThrowError(15);

  TAF_MidStep step;
  step.function = fn;
  // The last argument is on top of the stack, so the slots fill backwards: for REF(C,5), 5 goes to
  // operand 1 and then C to operand 0.
  for (int i = params - 1; i >= 0; --i) {
    TAF_SyntaxElement operand;
    PopVar(operand);
    int idx = FindElementIdx(operand.Name());
    if (idx < 0) ThrowError(15);
    step.operands[i] = idx;
  }
  if (IsBaseQuotaFun(fn.id)) {
    // The implicit first operand names the cross-symbol suffix by its index (-1: own data).
    const std::string suffix(fn.Suffix());
    int index = !suffix.empty() && (suffix[0] == '#' || suffix[0] == '$')
                    ? AddCrossSymbolInfo(suffix.c_str())
                    : -1;
    // Operands are element indices, so even this number needs an element: a constant named by its
    // digits, "-1" for own data.
    TAF_SyntaxElement constant = NamedElement(std::to_string(index), taf::kElemConstant);
    constant.id = -1;
    AddElement(constant);
    step.operands[0] = FindElementIdx(constant.Name());
  }

  if (fn.type == taf::kElemDrawFunction) {
    // One output line per parameter; the first one carries the line info.
    const int group = outputs_;
    for (int p = 0; p < params; ++p) {
      char name[64];
      // STICKLINE with outputs_ at 3 gives @STICKLINE.0.3 to @STICKLINE.4.3. The group is read
      // once before the loop so that the lines of a call share it.
      std::snprintf(name, sizeof name, "@%s.%d.%d", std::string(fn.Name()).c_str(), p, group);
      if (!AddElement(NamedElement(name, taf::kElemOutput))) ThrowError(15);
      if (p == 0) out = elements_.back();
    }
    if (out.Empty()) ThrowError(15);
    AddDrawLineInfo(fn, out);
  } else if (out.Empty()) {
    // Temporaries are named per sentence, so later sentences reuse the same elements.
    char name[16];
    // A formula cannot define such a name itself, as IsIdentifier refuses "@".
    std::snprintf(name, sizeof name, "@@%04d", sentence_temporaries_++);
    if (FindElementIdx(name) < 0) AddElement(NamedElement(name, taf::kElemVariable));
    out = ElementOrThrow(name);
  }
  step.output = FindElementIdx(out.Name());
  if (step.output < 0) ThrowError(15);

  // Changes the id in this step alone: ZIG with a constant first operand goes from 1055 to 1056,
  // while the name stays ZIG.
  if (HasConstantVariant(fn.id) && elements_[step.operands[0]].type == taf::kElemConstant) {
    step.function.id += 1;
  }
  steps_.push_back(step);
  if (IsCloudFun(step.function.id)) TestCloudFun(step);
}

// Collects the texts that cloud functions refer to. The lexer has replaced a quoted text by a
// constant with its index in strings_, so VALUE('abc') with the first text of a formula arrives as
// "0" and records abc. An operand that is no constant, or an index out of range, is passed over
// without an error.
void TAF_Compiler::TestCloudFun(const TAF_MidStep& step) {
  if (step.operands[0] < 0) return;
  const TAF_SyntaxElement& arg = elements_[step.operands[0]];
  if (arg.type != taf::kElemConstant) return;
  std::string_view text = arg.Name();
  int index = 0;  // read like atoi: a text that is no number gives 0
  std::from_chars(text.data(), text.data() + text.size(), index);
  if (index < 0 || index >= static_cast<int>(strings_.size())) return;
  if (step.function.id == taf::kIdValue) {
    value_names_.insert(strings_[index]);
  } else {
    count_names_.insert(strings_[index]);
  }
}

// Compiles the named formula with a child compiler and adds its named lines as variables,
// alias.line. Arguments and a cross-symbol suffix are optional. False becomes error 7 in
// ParseSentence; an unknown formula and a wrong argument count throw 4 and 8 directly.
bool TAF_Compiler::ParseImport() {
  std::string name;
  if (GetNextElement(name, nullptr) == 0) ThrowError(4);
  std::string source;
  std::vector<std::string> parameters;
  if (!FindFormula(name, source, parameters)) ThrowError(4);

  ImportRecord record;
  record.name = name;
  if (PeekText("(")) {
    TAF_SyntaxElement arg;
    if (!GetNextElement(arg)) return false;
    if (!IsSeparator(arg, ")")) {
      for (;;) {
        // An argument is a single constant or parameter of this formula, not an expression.
        if (arg.type != taf::kElemConstant && arg.type != taf::kElemParameter) return false;
        record.arguments.push_back(FindElementIdx(arg.Name()));
        TAF_SyntaxElement separator;
        if (!GetNextElement(separator)) return false;
        if (IsSeparator(separator, ")")) break;
        if (!IsSeparator(separator, ",") || !GetNextElement(arg)) return false;
      }
    }
  }
  if (record.arguments.size() != parameters.size()) ThrowError(8);

  TAF_SyntaxElement e;
  bool more = GetNextElement(e);
  // A suffix standing alone has no word before it, so ResolveWord returns it as kElemOther with
  // the text in the suffix field.
  if (more && e.type == taf::kElemOther && !e.Suffix().empty()) {
    record.cross_symbol = AddCrossSymbolInfo(std::string(e.Suffix()).c_str());
    more = GetNextElement(e);
  }
  if (!more || e.type != taf::kElemAs) return false;
  std::string alias;
  // The alias is read as raw text so that it is not resolved. "#" and "$" pass IsIdentifier but
  // would start a suffix when alias.line is read later.
  if (GetNextElement(alias, nullptr) == 0 || !IsIdentifier(alias) ||
      alias.find_first_of("#$") != std::string::npos) {
    return false;
  }
  if (GetNextElement(e) && !IsSeparator(e, ";")) return false;

  auto result = boost::make_shared<TAF_CompileResult>();
  TAF_Compiler child(this);
  TAF_CompileError child_error;
  if (!child.CompileStudyFormula(name.c_str(), source.c_str(), parameters, *result, child_error,
                                 finder_)) {
    return false;
  }
  // The caller's result thus also lists the names its imports need.
  value_names_.insert(result->value_names.begin(), result->value_names.end());
  count_names_.insert(result->count_names.begin(), result->count_names.end());

  // The imported lines take consecutive registers: every name must be new and must fit.
  for (const TAF_DrawInfo& line : result->line_infos) {
    // Unnamed lines, draw lines and lines named through N start with "@" and get no variable.
    if (!line.name.empty() && line.name[0] == '@') continue;
    const std::string full = alias + "." + line.name;
    TAF_SyntaxElement element = NamedElement(full, taf::kElemVariable);
    // A shorter stored name means it was cut to fit, and two lines could then become one.
    if (element.Name().size() != full.size() || !AddElement(element)) return false;
    // Remembers the first line alone; the others follow it in order, so line k is at first_element
    // + k.
    if (record.first_element < 0) record.first_element = static_cast<int>(elements_.size()) - 1;
    ++record.line_count;
  }
  record.result = std::move(result);
  imports_.push_back(std::move(record));
  return true;
}
