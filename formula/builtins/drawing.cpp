// Drawing built-ins: each hands its arguments to the chart, one output line per argument.
#include <string>

#include "formula/calc/calc_proc_table.h"

namespace {
// Copies the arguments of a drawing keyword into consecutive output lines of count values each,
// for the chart to read. Each member states how many lines its keyword has and, by a mask built
// with Arg, in which of them invalid values become 0; _CalcDrawLines does the copying. The output
// must have room for lines times count values. TagTextN alone changes a line after the copy,
// putting finished labels in place of text indexes.
constexpr unsigned Arg(int j) { return 1u << j; }
}  // namespace

void TAF_Calculator::_CalcDrawLines(unsigned count, double* out, double* const in[5], int lines, unsigned cleaned) {
  for (int j = 0; j < lines; ++j) {
    double* line = out + static_cast<size_t>(j) * count;
    const double* arg = in[j];
    // A missing argument leaves its line as it was and does not move the later ones, since each
    // start is worked out from j.
    if (!arg) continue;
    // The chart must see no signal rather than a huge number where a condition has no value.
    if (cleaned & Arg(j)) {
      for (unsigned i = 0; i < count; ++i) line[i] = IsInvalid(arg[i]) ? 0 : arg[i];
    } else {
      // Lines outside the mask keep their invalid values, which the chart then receives unchanged.
      std::copy_n(arg, count, line);
    }
  }
}

bool TAF_Calculator::CalcProc_Stickline(unsigned count, double* out, double* const in[5]) {
  _CalcDrawLines(count, out, in, 5, Arg(0));
  return true;
}
// DrawText and DrawIcon forward here, so a change to the line count or the mask reaches all three
// keywords.
bool TAF_Calculator::CalcProc_TagText(unsigned count, double* out, double* const in[5]) {
  _CalcDrawLines(count, out, in, 3, Arg(0));
  return true;
}
bool TAF_Calculator::CalcProc_DrawText(unsigned count, double* out, double* const in[5]) {
  return CalcProc_TagText(count, out, in);
}
bool TAF_Calculator::CalcProc_DrawIcon(unsigned count, double* out, double* const in[5]) {
  return CalcProc_TagText(count, out, in);
}
bool TAF_Calculator::CalcProc_DrawText2(unsigned count, double* out, double* const in[5]) {
  _CalcDrawLines(count, out, in, 4, Arg(0));
  return true;
}
bool TAF_Calculator::CalcProc_PloyLine(unsigned count, double* out, double* const in[5]) {
  _CalcDrawLines(count, out, in, 2, Arg(0));
  return true;
}
// An empty mask: all five arguments pass through as they are.
bool TAF_Calculator::CalcProc_DrawLine(unsigned count, double* out, double* const in[5]) {
  _CalcDrawLines(count, out, in, 5, 0);
  return true;
}
// Also serves DrawKLine and DrawBand, which need the same four unchanged lines.
bool TAF_Calculator::CalcProc_DrawRectBox(unsigned count, double* out, double* const in[5]) {
  _CalcDrawLines(count, out, in, 4, 0);
  return true;
}
bool TAF_Calculator::CalcProc_DrawKLine(unsigned count, double* out, double* const in[5]) {
  return CalcProc_DrawRectBox(count, out, in);
}
bool TAF_Calculator::CalcProc_DrawBand(unsigned count, double* out, double* const in[5]) {
  return CalcProc_DrawRectBox(count, out, in);
}
bool TAF_Calculator::CalcProc_DrawTransparentRect(unsigned count, double* out, double* const in[5]) {
  _CalcDrawLines(count, out, in, 5, Arg(0) | Arg(2));
  return true;
}
bool TAF_Calculator::CalcProc_DrawMatrix(unsigned count, double* out, double* const in[5]) {
  _CalcDrawLines(count, out, in, 1, Arg(0));
  return true;
}
bool TAF_Calculator::CalcProc_DrawQenbox(unsigned count, double* out, double* const in[5]) {
  _CalcDrawLines(count, out, in, 2, 0);
  return true;
}
bool TAF_Calculator::CalcProc_DrawTitle(unsigned count, double* out, double* const in[5]) {
  _CalcDrawLines(count, out, in, 1, 0);
  return true;
}

// TAGTEXTN(COND, PRICE, TEXT, N): every signalled bar gets its own label, the text followed by
// the number. The label is built whole, however long the text is.
bool TAF_Calculator::CalcProc_TagTextN(unsigned count, double* out, double* const in[5]) {
  // The copy has to come first: run after the loop, it would put the plain text indexes back over
  // the labels.
  _CalcDrawLines(count, out, in, 4, 0);
  double* labels = out + 2 * static_cast<size_t>(count);
  for (unsigned i = 0; i < count; ++i) {
    const double cond = in[0][i];
    // The copy cleaned nothing, so an invalid condition is caught here; a skipped bar keeps its
    // copied text index.
    if (IsInvalid(cond) || cond == 0) continue;
    const int64_t text = ClampToInt(in[2][i], -1, INT64_MAX);
    // The clamp turns every negative index into -1 and holds huge ones at INT64_MAX, and both fail
    // the range test. Invalid values are tested on the double itself, as a tiny one such as
    // DBL_MIN could pass for index 0.
    if (IsInvalid(in[2][i]) || text < 0 || text >= static_cast<int64_t>(m_vStrings.size())) continue;
    // The sum is a new string, so the shared text stays unchanged: text "B" with N of 3 on one bar
    // and 4 on another gives "B3" and "B4".
    std::string label = m_vStrings[static_cast<size_t>(text)] + std::to_string(ClampToInt32(in[3][i]));
    labels[i] = AddString(std::move(label));
  }
  return true;
}

std::span<const TAF_CalcProcRow> DrawingCalcProcRows() {
  // Keywords that share a body still have a member and a row each, as 1004, 1006 and 1011 do.
  static constexpr TAF_CalcProcRow rows[] = {
      {1003, &TAF_Calculator::CalcProc_Stickline},    {1004, &TAF_Calculator::CalcProc_DrawText},
      {1005, &TAF_Calculator::CalcProc_DrawText2},    {1006, &TAF_Calculator::CalcProc_DrawIcon},
      {1007, &TAF_Calculator::CalcProc_PloyLine},     {1008, &TAF_Calculator::CalcProc_DrawLine},
      {1009, &TAF_Calculator::CalcProc_DrawKLine},    {1010, &TAF_Calculator::CalcProc_DrawTransparentRect},
      {1011, &TAF_Calculator::CalcProc_TagText},      {1012, &TAF_Calculator::CalcProc_TagTextN},
      {1013, &TAF_Calculator::CalcProc_DrawMatrix},   {1014, &TAF_Calculator::CalcProc_DrawBand},
      {1015, &TAF_Calculator::CalcProc_DrawQenbox},   {1016, &TAF_Calculator::CalcProc_DrawTitle},
      {1017, &TAF_Calculator::CalcProc_DrawRectBox},
  };
  return rows;
}
