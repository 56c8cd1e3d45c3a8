#pragma once
// The rows of the id-to-routine table, one function per built-in family, each defined beside
// its family's routines. TAF_Calculator::m_CalcProcTable holds them all.

#include <span>

#include "formula/calc/calculator.h"

std::span<const TAF_CalcProcRow> OperatorsCalcProcRows();
std::span<const TAF_CalcProcRow> QuoteFieldsCalcProcRows();
std::span<const TAF_CalcProcRow> DatesCalcProcRows();
std::span<const TAF_CalcProcRow> ReferencesCalcProcRows();
std::span<const TAF_CalcProcRow> WindowStatsCalcProcRows();
std::span<const TAF_CalcProcRow> MovingAveragesCalcProcRows();
std::span<const TAF_CalcProcRow> SignalsCalcProcRows();
std::span<const TAF_CalcProcRow> TextsCalcProcRows();
std::span<const TAF_CalcProcRow> SwingsCalcProcRows();
std::span<const TAF_CalcProcRow> IndexStatsCalcProcRows();
std::span<const TAF_CalcProcRow> DrawingCalcProcRows();
std::span<const TAF_CalcProcRow> SideOutputsCalcProcRows();
std::span<const TAF_CalcProcRow> RankingCalcProcRows();
std::span<const TAF_CalcProcRow> ChanCalcProcRows();
