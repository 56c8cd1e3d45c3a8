// Calls the chan keyword bodies the way the formula calculator does: one library object and
// one engine handle per evaluation, five argument rows of doubles, a zeroed output row.
#pragma once

#include <memory>
#include <vector>

#include "chan/ch_api.h"
#include "formula/chan/chan_call.h"

class ChanHarness {
 public:
  using Row = std::vector<double>;
  using Proc = bool (*)(const TAF_ChanCall&);

  explicit ChanHarness(size_t count) : m_count(count), m_lib(ch::ch_api::CreateLib()) {}
  ~ChanHarness() { ch::ch_api::FreeLib(m_lib); }

  // A number written in a formula arrives as a full row.
  Row Constant(double value) const { return Row(m_count, value); }

  // Runs one keyword body with up to five argument rows; returns its output row.
  Row Call(Proc proc, std::vector<Row> args = {}) {
    Row out(m_count, 0.0);
    args.resize(5);
    double* params[5];
    for (int k = 0; k < 5; ++k) params[k] = args[k].empty() ? nullptr : args[k].data();
    TAF_ChanCall call;
    call.count = static_cast<unsigned>(m_count);
    call.out = out.data();
    call.params = params;
    call.bars = &m_bars;
    call.lib = m_lib;
    call.engine = &m_engine;
    proc(call);
    return out;
  }

  // The calculator drops the engine at the start and the completed end of each evaluation.
  void NewEvaluation() {
    if (m_lib) m_lib->Reset();
    m_engine.reset();
  }

  TAF_ChanEngine* Engine() const { return m_engine.get(); }
  // The engine as the first chan call of an evaluation makes it, for fixtures set up on it.
  TAF_ChanEngine& EnsureEngine() {
    if (!m_engine) m_engine = TAF_ChanEngine::Create();
    return *m_engine;
  }
  ch::ch_data& Bars() { return m_bars; }
  void SetCount(size_t count) { m_count = count; }

 private:
  size_t m_count;
  ch::ch_api* m_lib;
  ch::ch_data m_bars{};
  std::unique_ptr<TAF_ChanEngine> m_engine;
};
