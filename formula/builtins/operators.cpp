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
bool TAF_Calculator::CalcProc_Nul(unsigned count, double* out, double* const in[5]) {
  return EachValid(count, out, in[0], in[1],
                   [](double a, double b) { return static_cast<double>(static_cast<long double>(a) * b); });
}

bool TAF_Calculator::CalcProc_Div(unsigned count, double* out, double* const in[5]) {
  return EachValid(count, out, in[0], in[1], [](double a, double b) {
    return b == 0 ? kInvalid : static_cast<double>(static_cast<long double>(a) / b);
  });
}

bool TAF_Calculator::CalcProc_Add(unsigned count, double* out, double* const in[5]) {
  return EachValid(count, out, in[0], in[1],
                   [](double a, double b) { return static_cast<double>(static_cast<long double>(a) + b); });
}

bool TAF_Calculator::CalcProc_Sub(unsigned count, double* out, double* const in[5]) {
  return EachValid(count, out, in[0], in[1],
                   [](double a, double b) { return static_cast<double>(static_cast<long double>(a) - b); });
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
  return EachValid(count, out, in[0], in[1], [](double a, double b) { return Truth(a != 0 && b != 0); });
}

// One invalid operand leaves the truth of the other alone; both invalid give invalid.
bool TAF_Calculator::CalcProc_Or(unsigned count, double* out, double* const in[5]) {
  return EachRaw(count, out, in[0], in[1], [](double a, double b) {
    const bool a_valid = !IsInvalid(a), b_valid = !IsInvalid(b);
    if (!a_valid && !b_valid) return kInvalid;
    return Truth((a_valid && a != 0) || (b_valid && b != 0));
  });
}

std::span<const TAF_CalcProcRow> OperatorsCalcProcRows() {
  static constexpr TAF_CalcProcRow rows[] = {
      {1018, &TAF_Calculator::CalcProc_Not},         {1024, &TAF_Calculator::CalcProc_Negative},
      {1019, &TAF_Calculator::CalcProc_Nul},         {1020, &TAF_Calculator::CalcProc_Div},
      {1021, &TAF_Calculator::CalcProc_Add},         {1022, &TAF_Calculator::CalcProc_Sub},
      {1023, &TAF_Calculator::CalcProc_Evaluate},    {1025, &TAF_Calculator::CalcProc_Morethen},
      {1026, &TAF_Calculator::CalcProc_Lessthen},    {1027, &TAF_Calculator::CalcProc_Notmorethen},
      {1028, &TAF_Calculator::CalcProc_Notlessthen}, {1029, &TAF_Calculator::CalcProc_Equal},
      {1030, &TAF_Calculator::CalcProc_Unequal},     {1031, &TAF_Calculator::CalcProc_And},
      {1032, &TAF_Calculator::CalcProc_Or},          {1142, &TAF_Calculator::CalcProc_If},
      {1143, &TAF_Calculator::CalcProc_Ifn},         {1144, &TAF_Calculator::CalcProc_Max},
      {1145, &TAF_Calculator::CalcProc_Min},         {1146, &TAF_Calculator::CalcProc_Mod},
      {1147, &TAF_Calculator::CalcProc_Abs},         {1148, &TAF_Calculator::CalcProc_Log},
      {1149, &TAF_Calculator::CalcProc_Ln},          {1150, &TAF_Calculator::CalcProc_Pow},
      {1151, &TAF_Calculator::CalcProc_Exp},         {1152, &TAF_Calculator::CalcProc_Sqrt},
      {1153, &TAF_Calculator::CalcProc_Sin},         {1154, &TAF_Calculator::CalcProc_Cos},
      {1155, &TAF_Calculator::CalcProc_Tan},         {1156, &TAF_Calculator::CalcProc_Asin},
      {1157, &TAF_Calculator::CalcProc_Acos},        {1158, &TAF_Calculator::CalcProc_Atan},
      {1159, &TAF_Calculator::CalcProc_Ceiling},     {1160, &TAF_Calculator::CalcProc_Floor},
      {1161, &TAF_Calculator::CalcProc_IntPart},     {1162, &TAF_Calculator::CalcProc_Between},
      {1163, &TAF_Calculator::CalcProc_Scaler},      {1164, &TAF_Calculator::CalcProc_Rgb},
      {1097, &TAF_Calculator::CalcProc_Reverse},     {1075, &TAF_Calculator::CalcProc_DrawNull},
  };
  return rows;
}
