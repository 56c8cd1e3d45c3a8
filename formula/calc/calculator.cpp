// The calculator driver: preparing the registers, running the instructions, handing back the
// output lines and side arrays.
//
// A caller sees what a run over all-zero registers and side arrays gives, but only what a formula
// reads is cleared: the plan (calc_plan.h) names the registers to zero and the instructions whose
// routines fill their output themselves; a temporary that only copies an own bar column is read
// from the column; parameters and constants keep their values from one calculation to the next;
// the register block becomes the output's values (the lines come first in it) instead of being
// copied; and a side array that no routine asked for is handed out without clearing it when the
// output already holds zeros there.
#include "formula/calc/calculator.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "data/xtadata.h"
#include "formula/builtins/recurrences.h"
#include "formula/calc/calc_plan.h"
#include "formula/calc/context.h"
#include "formula/chan/chan_engine.h"
#include "formula/compiler/syntax_element.h"

TAF_Calculator::TAF_Calculator() : m_plan(std::make_unique<TAF_CalcPlan>()), m_pChApi(ch::ch_api::CreateLib()) {}

TAF_Calculator::~TAF_Calculator() {
  DropChanEngine();
  ch::ch_api::FreeLib(m_pChApi);
  for (void* scratch : m_pScratch) std::free(scratch);
}

void TAF_Calculator::_ClearBuff(unsigned count, double* buffer) {
  if (buffer && count) std::memset(buffer, 0, count * sizeof(double));
}

void TAF_Calculator::DropChanEngine() { m_chanEngine.reset(); }

bool TAF_Calculator::CalcStudyFormula(TAF_Context* context, const std::vector<double>& parameter_values,
                                      TAF_CompileResult* result, TAF_StudyData* out) {
  // A library that could not be made is never called.
  if (m_pChApi) m_pChApi->Reset();
  DropChanEngine();
  if (!context || !result || !out) {
    if (out) out->Clear();
    return false;
  }
  context->ClearOtherData();

  bool ok = false;
  try {
    ok = Prepare(context, parameter_values, result, out) && RunSteps() && Deliver();
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  if (!ok) {
    out->Clear();
    return false;
  }
  DropChanEngine();
  return true;
}

bool TAF_Calculator::Prepare(TAF_Context* context, const std::vector<double>& parameter_values,
                             TAF_CompileResult* result, TAF_StudyData* out) {
  m_pContext = context;
  m_pSymbolData = context->GetSymbolData();
  m_pResult = result;
  m_pStudyData = out;
  m_nCounter = 0;
  out->Clear();
  m_vParams = parameter_values;
  m_nBarCount = 0;
  m_nRegisterCount = 0;
  m_nSidesWritten = 0;
  m_bArgumentsHoldValues = false;  // a calculation cut short by a failed allocation may have left it

  if (!m_pSymbolData || m_pSymbolData->GetSize() <= 0) return false;
  const int bars = m_pSymbolData->GetSize();
  const int params = static_cast<int>(result->parameter_names.size());
  const int constants = static_cast<int>(result->constants.size());
  if (result->register_count < 0 || result->line_count < 0) return false;
  // A result whose fixed registers do not fit its register count is not run.
  if (static_cast<int64_t>(params) + constants + result->line_count > result->register_count) return false;
  if (static_cast<int64_t>(parameter_values.size()) != params) return false;
  const int fixed = params + constants;
  if (!m_plan->Make(*result, fixed)) return false;

  // Registers x bars in 64 bits; a block that cannot be had ends the calculation.
  const uint64_t cells = static_cast<uint64_t>(result->register_count - fixed) * static_cast<uint64_t>(bars);
  if (cells > SIZE_MAX / sizeof(double) || !FillFixedRegisters(bars)) return false;
  // An output that comes back for the next calculation brings the block it was handed: working
  // in it again keeps one block per output in the caches instead of two taking turns.
  if (out->m_bufValues.capacity() >= cells) m_bufRegisters.swap(out->m_bufValues);
  // Emptied first, so that a block too small is replaced without copying what it held.
  m_bufRegisters.resize(0);
  if (!m_bufRegisters.resize(static_cast<size_t>(cells)) || !SizeSideArrays(bars)) return false;
  m_vRegisters.resize(static_cast<size_t>(result->register_count));
  m_vBarsBeforeValue.assign(static_cast<size_t>(result->register_count), 0);
  for (int r = 0; r < result->register_count; ++r)
    m_vRegisters[r] = r < fixed ? m_bufFixed.data() + static_cast<size_t>(r) * bars
                                : m_bufRegisters.data() + static_cast<size_t>(r - fixed) * bars;
  for (int32_t r : m_plan->RegistersToZero()) _ClearBuff(static_cast<unsigned>(bars), Register(r));
  if (m_plan->WritesFixedRegisters()) m_nFixedBars = 0;
  m_nBarCount = bars;
  m_nRegisterCount = result->register_count;
  LayOutRun();

  m_vStrings = result->strings;
  InitChApiData();

  // A failed import only leaves its registers at 0.
  for (const TAF_ImportInfo& import : result->imports) ExecImport(import);
  return true;
}

// Register p (a parameter) holds parameter value p on every bar, register P + k constant k.
bool TAF_Calculator::FillFixedRegisters(int bars) {
  m_vWantedValues.assign(m_vParams.begin(), m_vParams.end());
  m_vWantedValues.insert(m_vWantedValues.end(), m_pResult->constants.begin(), m_pResult->constants.end());
  const size_t fixed = m_vWantedValues.size();
  const bool kept =
      bars == m_nFixedBars && fixed == m_vFixedValues.size() &&
      (fixed == 0 || std::memcmp(m_vWantedValues.data(), m_vFixedValues.data(), fixed * sizeof(double)) == 0);
  if (kept) return true;
  m_nFixedBars = 0;
  const uint64_t cells = static_cast<uint64_t>(fixed) * static_cast<uint64_t>(bars);
  if (cells > SIZE_MAX / sizeof(double)) return false;
  m_bufFixed.resize(0);
  if (!m_bufFixed.resize(static_cast<size_t>(cells))) return false;
  for (size_t k = 0; k < fixed; ++k) std::fill_n(m_bufFixed.data() + k * bars, bars, m_vWantedValues[k]);
  m_vFixedValues.swap(m_vWantedValues);
  m_nFixedBars = bars;
  return true;
}

bool TAF_Calculator::IsUnwrittenFixedRegister(const double* series) const {
  const double* first = m_bufFixed.data();
  const size_t bars = static_cast<size_t>(m_nFixedBars);
  if (!series || bars == 0 || m_plan->WritesFixedRegisters() || series < first || series >= first + m_bufFixed.size())
    return false;
  return static_cast<size_t>(series - first) % bars == 0;
}

// Every side array of the output gets the bar count now, so that a routine asking for one later
// cannot meet a failed allocation. A grown array comes zeroed from the allocator.
bool TAF_Calculator::SizeSideArrays(int bars) {
  TAF_StudyData& out = *m_pStudyData;
  for (int k = 0; k < kSideArrayCount; ++k) {
    qen::block<double>& side = out.SideBlock(k);
    if (static_cast<size_t>(bars) <= side.capacity()) {
      side.resize(static_cast<size_t>(bars));
      continue;
    }
    side.resize(0);
    out.m_nZeroSideBars[k] = 0;
    if (!side.resize(static_cast<size_t>(bars))) return false;
    out.m_nZeroSideBars[k] = static_cast<size_t>(bars);
  }
  return true;
}

// Clears side array k over the bars where it may hold something.
void TAF_Calculator::ZeroSideArray(int side) {
  TAF_StudyData& out = *m_pStudyData;
  size_t& zero = out.m_nZeroSideBars[side];
  const size_t bars = static_cast<size_t>(m_nBarCount);
  if (zero < bars) std::memset(out.SideBlock(side).data() + zero, 0, (bars - zero) * sizeof(double));
  zero = std::max(zero, bars);
}

double* TAF_Calculator::SideArray(TAF_SideArray which) {
  const int side = static_cast<int>(which);
  if (!(m_nSidesWritten & (1u << side))) {
    ZeroSideArray(side);
    m_nSidesWritten |= 1u << side;
    m_pStudyData->m_nZeroSideBars[side] = 0;  // the routine writes into it
  }
  return m_pStudyData->SideBlock(side).data();
}

void TAF_Calculator::LayOutRun() {
  m_vRun.clear();
  m_vReadInPlace.clear();
  m_vWhere = m_vRegisters;
  for (const TAF_PlannedStep& step : m_plan->Steps()) {
    RunStep run;
    run.id = step.id;
    run.proc = step.proc;
    run.out = Register(step.output);
    run.fills_every_bar = step.fills_every_bar;
    run.bar_by_bar = step.bar_by_bar;
    run.output = step.output;
    std::copy(std::begin(step.operands), std::end(step.operands), run.operands);
    for (int a = 0; a < 5; ++a) run.in[a] = step.operands[a] < 0 ? nullptr : m_vWhere[step.operands[a]];
    if (step.fills_every_bar && m_plan->OnlyWrittenAsOutput(step.output)) {
      if (const double* column = OwnQuoteColumn(step.id, run.in)) {
        // Routines only read their arguments, so the column is handed to them as it is.
        m_vWhere[step.output] = const_cast<double*>(column);
        m_vReadInPlace.push_back(column);
        continue;
      }
    }
    m_vWhere[step.output] = run.out;
    m_vRun.push_back(run);
  }
  DescribeRecurrenceSteps();
  LayOutChains();
  LayOutRecurrenceGroups();
}

namespace {

#ifndef NDEBUG
// Test builds fill the output of a routine that says it fills every bar with a value no routine
// makes, and stop at once when one is left: a routine that broke its word would otherwise hand
// out whatever the register held before. They also stop when a bar column read in place has
// changed: a routine that wrote into an argument would have written into the symbol's bars.
constexpr uint64_t kUnwrittenBits = 0x7ff4'dead'0bad'f00dull;

void MarkUnwritten(unsigned count, double* out) {
  double marker;
  std::memcpy(&marker, &kUnwrittenBits, sizeof marker);
  std::fill_n(out, count, marker);
}

void CheckFilled(int32_t id, bool ok, unsigned count, const double* out) {
  for (unsigned i = 0; i < count; ++i) {
    uint64_t bits;
    std::memcpy(&bits, &out[i], sizeof bits);
    const bool unwritten = (bits | (1ull << 51)) == (kUnwrittenBits | (1ull << 51));
    if (ok ? unwritten : !(unwritten || bits == 0)) {
      std::fprintf(stderr, "routine %d %s bar %u of its output\n", id, ok ? "left out" : "failed after writing", i);
      std::abort();
    }
  }
}

uint64_t Digest(const std::vector<const double*>& columns, unsigned count) {
  uint64_t h = 1469598103934665603ull;
  for (const double* column : columns) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(column);
    for (size_t i = 0; i < count * sizeof(double); ++i) h = (h ^ bytes[i]) * 1099511628211ull;
  }
  return h;
}
#endif

}  // namespace

void TAF_Calculator::RunOne(int32_t id, TAF_CalcProc proc, bool fills_every_bar, unsigned count, double* out,
                            double* const in[5]) {
  if (!fills_every_bar) {
    _ClearBuff(count, out);
    (this->*proc)(count, out, in);
    return;
  }
#ifndef NDEBUG
  const bool checked = std::find(in, in + 5, out) == in + 5;
  if (checked) MarkUnwritten(count, out);
#endif
  const bool ok = (this->*proc)(count, out, in);
#ifndef NDEBUG
  if (checked) CheckFilled(id, ok, count, out);
#else
  (void)id;
#endif
  if (!ok) _ClearBuff(count, out);
}

bool TAF_Calculator::RunSteps() {
  const unsigned count = static_cast<unsigned>(m_nBarCount);
#ifndef NDEBUG
  const uint64_t columns_before = Digest(m_vReadInPlace, count);
#endif
  size_t chain = 0, group = 0;
  for (size_t s = 0; s < m_vRun.size();) {
    if (group < m_vRecurrenceGroups.size() && m_vRecurrenceGroups[group].first_run == s) {
      // Recursive averages give a value on every bar.
      for (size_t r = s; r < m_vRecurrenceGroups[group].end_run; ++r) NoteWritten(m_vRun[r]);
      RunRecurrenceGroup(group, count);
      s = m_vRecurrenceGroups[group++].end_run;
      continue;
    }
    if (chain < m_vChains.size() && m_vChains[chain].first_run == s) {
      // Bar-by-bar routines give a value on every bar they are given.
      for (size_t r = s; r < m_vChains[chain].end_run; ++r) NoteWritten(m_vRun[r]);
      RunChain(chain, count);
      s = m_vChains[chain++].end_run;
      continue;
    }
    const RunStep& step = m_vRun[s++];
    NoteWritten(step);
    m_nRunningOutput = step.output;
    RunOne(step.id, step.proc, step.fills_every_bar, count, step.out, step.in);
    m_nRunningOutput = -1;
  }
#ifndef NDEBUG
  if (Digest(m_vReadInPlace, count) != columns_before) {
    std::fprintf(stderr, "a routine wrote into a bar column read in place\n");
    std::abort();
  }
#endif
  return true;
}

// A register written anew has a value on every bar unless its routine says otherwise; an
// assignment carries what its source had.
void TAF_Calculator::NoteWritten(const RunStep& step) {
  const bool copies = step.id == taf::kIdAssign && step.operands[1] >= 0;
  m_vBarsBeforeValue[static_cast<size_t>(step.output)] =
      copies ? m_vBarsBeforeValue[static_cast<size_t>(step.operands[1])] : 0;
}

void TAF_Calculator::LeaveLeadingBars(unsigned bars) {
  if (m_nRunningOutput >= 0)
    m_vBarsBeforeValue[static_cast<size_t>(m_nRunningOutput)] =
        static_cast<int32_t>(std::min(bars, static_cast<unsigned>(m_nBarCount)));
}

bool TAF_Calculator::Deliver() {
  TAF_StudyData& out = *m_pStudyData;
  const int lines = m_pResult->line_count;
  const size_t cells = static_cast<size_t>(lines) * static_cast<size_t>(m_nBarCount);
  // The lines open the register block, which the output takes whole; it keeps the capacity, and
  // the calculator keeps the block the output had.
  out.m_bufValues.swap(m_bufRegisters);
  out.m_bufValues.resize(cells);
  for (int k = 0; k < kSideArrayCount; ++k)
    if (!(m_nSidesWritten & (1u << k))) ZeroSideArray(k);
  out.m_vStrings.swap(m_vStrings);
  // The output lines are the registers after the parameters and constants.
  const size_t first_line = m_pResult->parameter_names.size() + m_pResult->constants.size();
  out.m_vBarsBeforeFirstValue.assign(m_vBarsBeforeValue.begin() + static_cast<std::ptrdiff_t>(first_line),
                                     m_vBarsBeforeValue.begin() + static_cast<std::ptrdiff_t>(first_line + lines));
  out.m_nLineCount = lines;
  out.m_nBarCount = m_nBarCount;
  return true;
}

void TAF_Calculator::InitChApiData() {
  const XTAData& data = *m_pSymbolData;
  m_chData = ch::ch_data{data.GetHighBuffer(),  data.GetOpenBuffer(),   data.GetLowBuffer(),
                         data.GetCloseBuffer(), data.GetVolumeBuffer(), data.GetAmountBuffer()};
}
