// The calculator driver: preparing the registers, running the instructions, handing back the
// output lines and side arrays.
#include "formula/calc/calculator.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "data/xtadata.h"
#include "formula/calc/context.h"
#include "formula/chan/chan_engine.h"

TAF_Calculator::TAF_Calculator() : m_pChApi(ch::ch_api::CreateLib()) {}

TAF_Calculator::~TAF_Calculator() {
  DropChanEngine();
  ch::ch_api::FreeLib(m_pChApi);
  for (void* scratch : m_pScratch) std::free(scratch);
}

void TAF_Calculator::_ClearBuff(unsigned count, double* buffer) {
  if (buffer && count) std::memset(buffer, 0, count * sizeof(double));
}

void TAF_Calculator::DropChanEngine() { m_chanEngine.reset(); }

void TAF_Calculator::BuildIdMap() {
  for (size_t row = 0; row < m_CalcProcTable.size(); ++row)
    m_mapId.emplace(m_CalcProcTable[row].id, static_cast<int>(row));
}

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
  if (m_mapId.empty()) BuildIdMap();
  m_pContext = context;
  m_pSymbolData = context->GetSymbolData();
  m_pResult = result;
  m_pStudyData = out;
  m_nCounter = 0;
  out->Clear();
  m_vParams = parameter_values;
  m_nBarCount = 0;
  m_nRegisterCount = 0;

  if (!m_pSymbolData || m_pSymbolData->GetSize() <= 0) return false;
  const int bars = m_pSymbolData->GetSize();
  const int params = static_cast<int>(result->parameter_names.size());
  const int constants = static_cast<int>(result->constants.size());
  if (result->register_count < 0 || result->line_count < 0) return false;
  // A result whose fixed registers do not fit its register count is not run.
  if (static_cast<int64_t>(params) + constants + result->line_count > result->register_count) return false;
  if (static_cast<int64_t>(parameter_values.size()) != params) return false;

  // Registers x bars in 64 bits; a block that cannot be had ends the calculation.
  const uint64_t cells = static_cast<uint64_t>(result->register_count) * static_cast<uint64_t>(bars);
  if (cells > SIZE_MAX / sizeof(double) || !m_bufRegisters.resize(static_cast<size_t>(cells))) return false;
  if (cells) std::memset(m_bufRegisters.data(), 0, static_cast<size_t>(cells) * sizeof(double));
  for (auto& side : m_bufSide) {
    if (!side.resize(static_cast<size_t>(bars))) return false;
    _ClearBuff(static_cast<unsigned>(bars), side.data());
  }
  m_nBarCount = bars;
  m_nRegisterCount = result->register_count;

  m_vStrings = result->strings;
  for (int p = 0; p < params; ++p) std::fill_n(Register(p), bars, parameter_values[p]);
  for (int k = 0; k < constants; ++k) std::fill_n(Register(params + k), bars, result->constants[k]);
  InitChApiData();

  // A failed import only leaves its registers at 0.
  for (const TAF_ImportInfo& import : result->imports) ExecImport(import);
  return true;
}

bool TAF_Calculator::RunSteps() {
  const unsigned count = static_cast<unsigned>(m_nBarCount);
  for (const TAF_CalcStep& step : m_pResult->steps) {
    const auto row = m_mapId.find(step.id);
    if (row == m_mapId.end()) return false;
    const TAF_CalcProc proc = m_CalcProcTable[row->second].proc;
    if (!proc) return false;
    if (step.output < 0 || step.output >= m_nRegisterCount) return false;
    double* in[5];
    for (int a = 0; a < 5; ++a) {
      const int32_t r = step.operands[a];
      if (r >= m_nRegisterCount) return false;
      in[a] = r < 0 ? nullptr : Register(r);
    }
    double* out = Register(step.output);
    _ClearBuff(count, out);
    (this->*proc)(count, out, in);
  }
  return true;
}

bool TAF_Calculator::Deliver() {
  TAF_StudyData& out = *m_pStudyData;
  const int lines = m_pResult->line_count;
  const int first = static_cast<int>(m_pResult->parameter_names.size() + m_pResult->constants.size());
  const size_t cells = static_cast<size_t>(lines) * static_cast<size_t>(m_nBarCount);
  if (!out.m_bufValues.resize(cells)) return false;
  if (cells) std::memcpy(out.m_bufValues.data(), Register(first), cells * sizeof(double));
  qen::block<double>* sides[kSideArrayCount] = {&out.m_bufKLineColor, &out.m_bufSelect,  &out.m_bufBuySell,
                                                &out.m_bufKBuySell,   &out.m_bufRegressA, &out.m_bufRegressB,
                                                &out.m_bufAlert,      &out.m_bufSort};
  for (int s = 0; s < kSideArrayCount; ++s) {
    if (!sides[s]->resize(static_cast<size_t>(m_nBarCount))) return false;
    std::memcpy(sides[s]->data(), m_bufSide[s].data(), static_cast<size_t>(m_nBarCount) * sizeof(double));
  }
  out.m_vStrings = m_vStrings;
  out.m_nLineCount = lines;
  out.m_nBarCount = m_nBarCount;
  return true;
}

void TAF_Calculator::InitChApiData() {
  const XTAData& data = *m_pSymbolData;
  m_chData = ch::ch_data{data.GetHighBuffer(),   data.GetOpenBuffer(),   data.GetLowBuffer(),
                         data.GetCloseBuffer(),  data.GetVolumeBuffer(), data.GetAmountBuffer()};
}
