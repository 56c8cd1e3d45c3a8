#pragma once
// One element of the formula language: a table row, a token, an element of a formula, or the
// head of a generated instruction. The layout is fixed (80 bytes): the tables are stored in it and
// the editor list crosses the library boundary.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace taf {

// Element types (byte 33).
enum ElementType : uint8_t {
  kElemNone = 0,        // end of the sentence, or not filled
  kElemOther = 1,       // neither number nor identifier (a bare cross-symbol suffix, for one)
  kElemNewName = 2,     // an identifier that names nothing yet
  kElemImport = 3,      // IMPORT
  kElemAs = 4,          // AS
  kElemFunction = 5,    // a function, or "("
  kElemOperator = 6,
  kElemConstant = 7,    // a numeric constant (also the index of a string literal)
  kElemParameter = 8,
  kElemVariable = 9,    // a variable or temporary
  kElemOutput = 10,     // an output line
  kElemSeparator = 11,  // ) ' , ;
  kElemDrawFunction = 14,
  kElemColorMacro = 15,
  kElemDrawStyleMacro = 16,
  kElemBrace = 17,
  kElemLineWidthMacro = 18,
  kElemLineStyleMacro = 20,
  kElemPeriodMacro = 21,
  kElemLineNameMacro = 22,
};

// Function ids the compiler itself needs to know.
enum FunctionId : int32_t {
  kIdPunctuation = 1000,
  kIdOpenParen = 1001,
  kIdArgument = 1002,  // "@@": the pending operator of a function argument
  kIdStickLine = 1003,
  kIdProduct = 1019,     // "*"
  kIdSum = 1021,         // "+"
  kIdDifference = 1022,  // "-"
  kIdNegate = 1024,
  kIdAssign = 1023,  // ":" and ":="
  kIdZig = 1055,
  kIdTroughBars = 1057,
  kIdTrough = 1059,
  kIdPeakBars = 1061,
  kIdPeak = 1063,
  kIdColorKLine = 1282,
  kIdSelect = 1283,
  kIdAlert = 1284,
  kIdSort = 1285,
  kIdBuy = 1288,
  kIdSell = 1289,
  kIdBuyK = 1290,
  kIdSellK = 1291,
  kIdRegressTest = 1292,
  kIdValue = 1293,
  kIdIndexCountNum = 1294,
  kIdIndexCountTotal = 1295,
  kIdIndexCountPre = 1296,
};

}  // namespace taf

struct TAF_SyntaxElement {
  static constexpr int kNameSize = 32;
  static constexpr int kSuffixSize = 32;

  char name[kNameSize];       // code page 936, NUL-padded
  uint8_t name_end;           // always 0: ends a name that fills all 32 bytes
  uint8_t type;               // taf::ElementType
  uint8_t precedence;         // 0 to 9
  uint8_t param_count;        // 0 to 5
  uint32_t data_flag;         // 1: reads the symbol's quote, time or index data
  int32_t id;                 // function id, macro value, element number or register
  char suffix[kSuffixSize];   // cross-symbol suffix of a token, NUL-terminated
  uint8_t reserved[4];

  std::string_view Name() const;
  std::string_view Suffix() const;
  bool Empty() const { return name[0] == 0 && type == taf::kElemNone; }
};

static_assert(sizeof(TAF_SyntaxElement) == 80, "the element record is 80 bytes");
static_assert(offsetof(TAF_SyntaxElement, name_end) == 32 &&
                  offsetof(TAF_SyntaxElement, type) == 33 &&
                  offsetof(TAF_SyntaxElement, precedence) == 34 &&
                  offsetof(TAF_SyntaxElement, param_count) == 35 &&
                  offsetof(TAF_SyntaxElement, data_flag) == 36 &&
                  offsetof(TAF_SyntaxElement, id) == 40 &&
                  offsetof(TAF_SyntaxElement, suffix) == 44 &&
                  offsetof(TAF_SyntaxElement, reserved) == 76,
              "the element record's fields sit at fixed offsets");

namespace taf {

// A table row, built at compile time.
constexpr TAF_SyntaxElement MakeRow(std::string_view name, uint8_t type, uint8_t precedence,
                                    uint8_t params, uint32_t data_flag, int32_t id) {
  TAF_SyntaxElement e{};
  for (size_t i = 0; i < name.size() && i < TAF_SyntaxElement::kNameSize; ++i) e.name[i] = name[i];
  e.type = type;
  e.precedence = precedence;
  e.param_count = params;
  e.data_flag = data_flag;
  e.id = id;
  return e;
}

}  // namespace taf
