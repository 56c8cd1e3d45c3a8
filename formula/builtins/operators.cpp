// The operators: arithmetic, comparison, logic and assignment.
#include <algorithm>

#include "formula/builtins/operators_elementwise.h"
#include "formula/calc/calc_proc_table.h"

using taf::EachRaw;
using taf::EachValid;
using taf::Truth;

bool TAF_Calculator::CalcProc_Not(unsigned count, double* out, double* const in[5]) {
  return EachValid(count, out, in[0], [](double x) { return Truth(x == 0); });
}

bool TAF_Calculator::CalcProc_Negative(unsigned count, double* out, double* const in[5]) {
  return EachValid(count, out, in[0], [](double x) { return -x; });
}

// Arithmetic is carried out in extended precision and stored as a double.
namespace {
constexpr auto kNoDivisor = [](double) { return false; };
}  // namespace

bool TAF_Calculator::CalcProc_Nul(unsigned count, double* out, double* const in[5]) {
  return taf::EachValidExtended(
      count, out, in[0], in[1], [](long double a, double b) { return a * b; }, kNoDivisor);
}

bool TAF_Calculator::CalcProc_Div(unsigned count, double* out, double* const in[5]) {
  return taf::EachValidExtended(
      count, out, in[0], in[1], [](long double a, double b) { return a / b; }, [](double b) { return b == 0; });
}

bool TAF_Calculator::CalcProc_Add(unsigned count, double* out, double* const in[5]) {
  return taf::EachValidExtended(
      count, out, in[0], in[1], [](long double a, double b) { return a + b; }, kNoDivisor);
}

bool TAF_Calculator::CalcProc_Sub(unsigned count, double* out, double* const in[5]) {
  return taf::EachValidExtended(
      count, out, in[0], in[1], [](long double a, double b) { return a - b; }, kNoDivisor);
}

bool TAF_Calculator::CalcProc_Evaluate(unsigned count, double* out, double* const in[5]) {
  if (!in[1]) return false;
  std::copy_n(in[1], count, out);
  return true;
}

bool TAF_Calculator::CalcProc_Morethen(unsigned count, double* out, double* const in[5]) {
  return EachValid(count, out, in[0], in[1], [](double a, double b) { return Truth(a > b); });
}

bool TAF_Calculator::CalcProc_Lessthen(unsigned count, double* out, double* const in[5]) {
  return EachValid(count, out, in[0], in[1], [](double a, double b) { return Truth(a < b); });
}

bool TAF_Calculator::CalcProc_Notmorethen(unsigned count, double* out, double* const in[5]) {
  return EachValid(count, out, in[0], in[1], [](double a, double b) { return Truth(a <= b); });
}

bool TAF_Calculator::CalcProc_Notlessthen(unsigned count, double* out, double* const in[5]) {
  return EachValid(count, out, in[0], in[1], [](double a, double b) { return Truth(a >= b); });
}

// = and <> compare the stored values: DRAWNULL = DRAWNULL holds, a NaN equals nothing.
bool TAF_Calculator::CalcProc_Equal(unsigned count, double* out, double* const in[5]) {
  return EachRaw(count, out, in[0], in[1], [](double a, double b) { return Truth(a == b); });
}

bool TAF_Calculator::CalcProc_Unequal(unsigned count, double* out, double* const in[5]) {
  return EachRaw(count, out, in[0], in[1], [](double a, double b) { return Truth(a != b); });
}

bool TAF_Calculator::CalcProc_And(unsigned count, double* out, double* const in[5]) {
  return EachValid(count, out, in[0], in[1], [](double a, double b) { return Truth((a != 0) & (b != 0)); });
}

// One invalid operand leaves the truth of the other alone; both invalid give invalid.
bool TAF_Calculator::CalcProc_Or(unsigned count, double* out, double* const in[5]) {
  return EachRaw(count, out, in[0], in[1], [](double a, double b) {
    const bool a_valid = !taf::IsInvalidInLanes(a), b_valid = !taf::IsInvalidInLanes(b);
    const double truth = Truth((a_valid & (a != 0)) | (b_valid & (b != 0)));
    return (a_valid | b_valid) ? truth : kInvalid;
  });
}

// Every operator and maths routine writes each bar, or nothing when an argument is missing.
std::span<const TAF_CalcProcRow> OperatorsCalcProcRows() {
  static constexpr TAF_CalcProcRow rows[] = {
      {1018, &TAF_Calculator::CalcProc_Not, kFillsEveryBar},
      {1024, &TAF_Calculator::CalcProc_Negative, kFillsEveryBar},
      {1019, &TAF_Calculator::CalcProc_Nul, kFillsEveryBar},
      {1020, &TAF_Calculator::CalcProc_Div, kFillsEveryBar},
      {1021, &TAF_Calculator::CalcProc_Add, kFillsEveryBar},
      {1022, &TAF_Calculator::CalcProc_Sub, kFillsEveryBar},
      {1023, &TAF_Calculator::CalcProc_Evaluate, kFillsEveryBar},
      {1025, &TAF_Calculator::CalcProc_Morethen, kFillsEveryBar},
      {1026, &TAF_Calculator::CalcProc_Lessthen, kFillsEveryBar},
      {1027, &TAF_Calculator::CalcProc_Notmorethen, kFillsEveryBar},
      {1028, &TAF_Calculator::CalcProc_Notlessthen, kFillsEveryBar},
      {1029, &TAF_Calculator::CalcProc_Equal, kFillsEveryBar},
      {1030, &TAF_Calculator::CalcProc_Unequal, kFillsEveryBar},
      {1031, &TAF_Calculator::CalcProc_And, kFillsEveryBar},
      {1032, &TAF_Calculator::CalcProc_Or, kFillsEveryBar},
      {1142, &TAF_Calculator::CalcProc_If, kFillsEveryBar},
      {1143, &TAF_Calculator::CalcProc_Ifn, kFillsEveryBar},
      {1144, &TAF_Calculator::CalcProc_Max, kFillsEveryBar},
      {1145, &TAF_Calculator::CalcProc_Min, kFillsEveryBar},
      {1146, &TAF_Calculator::CalcProc_Mod, kFillsEveryBar},
      {1147, &TAF_Calculator::CalcProc_Abs, kFillsEveryBar},
      {1148, &TAF_Calculator::CalcProc_Log, kFillsEveryBar},
      {1149, &TAF_Calculator::CalcProc_Ln, kFillsEveryBar},
      {1150, &TAF_Calculator::CalcProc_Pow, kFillsEveryBar},
      {1151, &TAF_Calculator::CalcProc_Exp, kFillsEveryBar},
      {1152, &TAF_Calculator::CalcProc_Sqrt, kFillsEveryBar},
      {1153, &TAF_Calculator::CalcProc_Sin, kFillsEveryBar},
      {1154, &TAF_Calculator::CalcProc_Cos, kFillsEveryBar},
      {1155, &TAF_Calculator::CalcProc_Tan, kFillsEveryBar},
      {1156, &TAF_Calculator::CalcProc_Asin, kFillsEveryBar},
      {1157, &TAF_Calculator::CalcProc_Acos, kFillsEveryBar},
      {1158, &TAF_Calculator::CalcProc_Atan, kFillsEveryBar},
      {1159, &TAF_Calculator::CalcProc_Ceiling, kFillsEveryBar},
      {1160, &TAF_Calculator::CalcProc_Floor, kFillsEveryBar},
      {1161, &TAF_Calculator::CalcProc_IntPart, kFillsEveryBar},
      {1162, &TAF_Calculator::CalcProc_Between, kFillsEveryBar},
      {1163, &TAF_Calculator::CalcProc_Scaler, kFillsEveryBar},
      {1164, &TAF_Calculator::CalcProc_Rgb, kFillsEveryBar},
      {1097, &TAF_Calculator::CalcProc_Reverse, kFillsEveryBar},
      {1075, &TAF_Calculator::CalcProc_DrawNull, kFillsEveryBar},
  };
  return rows;
}
