// Chains: consecutive bar-by-bar instructions (the operators and maths) run over the bars one
// block at a time instead of each over the whole series, so that the values one instruction
// writes are still in the first-level cache when the next one reads them. A temporary that the
// chain writes before it reads it, and that nothing after the chain reads before writing it
// again, never needs its whole series: it lives in a block-long array. A parameter or constant
// holds the same value on every bar, so the first bars of its register stand for every block.
// Every bar gets the values it gets from running each instruction over all bars: a bar-by-bar
// routine computes each bar from its arguments at that bar alone. A recursive average reads its
// argument at the bar alone too, and carries its previous value from one block to the next
// (formula/builtins/recurrences.h): "DIF:EMA(C,12)-EMA(C,26); DEA:EMA(DIF,9);" is one chain.
#include <algorithm>

#include "formula/builtins/recurrences.h"

#include "formula/calc/calc_plan.h"
#include "formula/calc/calculator.h"
#include "formula/compiler/syntax_element.h"

namespace {

// 8 KB a register: the dozen registers of a long chain stay in the first-level cache.
constexpr unsigned kChainBlock = 1024;
constexpr unsigned kOutMoves = 1u << 5;

}  // namespace

void TAF_Calculator::LayOutChains() {
  m_vChains.clear();
  m_vChainSteps.clear();
  m_nChainSlots = 0;
  // A series within one block runs as it is.
  if (static_cast<unsigned>(m_nBarCount) <= kChainBlock) return;
  m_vStartsAtZero.assign(static_cast<size_t>(m_nRegisterCount), 0);
  for (int32_t r : m_plan->RegistersToZero()) m_vStartsAtZero[static_cast<size_t>(r)] = 1;
  m_vSlotOf.assign(static_cast<size_t>(m_nRegisterCount), -1);
  const auto streams = [&](size_t s) { return m_vRun[s].bar_by_bar || m_vRecurrenceOf[s] >= 0; };
  for (size_t s = 0; s < m_vRun.size();) {
    if (!streams(s)) {
      ++s;
      continue;
    }
    size_t end = s;
    while (end < m_vRun.size() && streams(end)) ++end;
    AddChain(s, end);
    s = end;
  }
  m_vChainBlocks.resize(m_nChainSlots * kChainBlock);
  for (ChainStep& step : m_vChainSteps) {
    for (int a = 0; a < 5; ++a)
      if (step.in_slot[a] >= 0) step.in[a] = m_vChainBlocks.data() + static_cast<size_t>(step.in_slot[a]) * kChainBlock;
    if (step.out_slot >= 0) step.out = m_vChainBlocks.data() + static_cast<size_t>(step.out_slot) * kChainBlock;
  }
}

void TAF_Calculator::AddChain(size_t first, size_t end) {
  const int32_t fixed = static_cast<int32_t>(m_pResult->parameter_names.size() + m_pResult->constants.size());
  const bool fixed_kept = !m_plan->WritesFixedRegisters();
  // Whether an operand of a step is register r's own storage (not a bar column read in place).
  const auto names = [&](const RunStep& step, int a, int32_t r) {
    return step.operands[a] == r && step.in[a] == Register(r) && !(a == 0 && step.id == taf::kIdAssign);
  };
  const auto reads = [&](const RunStep& step, int32_t r) {
    for (int a = 0; a < 5; ++a)
      if (names(step, a, r)) return true;
    return false;
  };
  // A temporary lives in the chain alone when the chain writes it before any read, and after the
  // chain the next instruction that touches it writes it without reading it (or none does).
  const auto lives_in_chain = [&](int32_t r) {
    if (!m_plan->OnlyWrittenAsOutput(r) || m_vStartsAtZero[static_cast<size_t>(r)]) return false;
    for (size_t s = first; s < end; ++s) {
      if (reads(m_vRun[s], r)) return false;
      if (m_vRun[s].output == r) break;
    }
    for (size_t s = end; s < m_vRun.size(); ++s) {
      if (reads(m_vRun[s], r)) return false;
      if (m_vRun[s].output == r) return true;
    }
    return true;
  };

  int32_t slots = 0;
  const auto slot_of = [&](int32_t r) {
    int32_t& slot = m_vSlotOf[static_cast<size_t>(r)];
    if (slot == -1) slot = lives_in_chain(r) ? slots++ : -2;
    return slot;
  };
  Chain chain;
  chain.first_run = first;
  chain.end_run = end;
  chain.first_step = m_vChainSteps.size();
  for (size_t s = first; s < end; ++s) {
    const RunStep& run = m_vRun[s];
    ChainStep step;
    step.id = run.id;
    step.proc = run.proc;
    step.fills_every_bar = run.fills_every_bar;
    for (int a = 0; a < 5; ++a) {
      step.in[a] = run.in[a];
      const int32_t r = run.operands[a];
      if (!run.in[a] || r < 0 || run.in[a] != Register(r)) {
        step.moves |= 1u << a;  // a bar column read in place, or nothing
      } else if (r < fixed) {
        if (!fixed_kept) step.moves |= 1u << a;
      } else if (!names(run, a, r) || slot_of(r) < 0) {
        step.moves |= 1u << a;
      } else {
        step.in_slot[a] = slot_of(r);
      }
    }
    step.out = run.out;
    if (slot_of(run.output) >= 0)
      step.out_slot = slot_of(run.output);
    else
      step.moves |= kOutMoves;
    step.recurrence = m_vRecurrenceOf[s];
    m_vChainSteps.push_back(step);
  }
  for (size_t s = first; s < end;) {
    const size_t k = RecurrencesTogether(s, end);
    if (k > 0) m_vChainSteps[chain.first_step + (s - first)].together = static_cast<uint32_t>(k);
    s += k > 0 ? k : 1;
  }
  chain.end_step = m_vChainSteps.size();
  m_vChains.push_back(chain);
  for (size_t s = first; s < end; ++s) {
    for (int32_t r : m_vRun[s].operands)
      if (r >= 0) m_vSlotOf[static_cast<size_t>(r)] = -1;
    m_vSlotOf[static_cast<size_t>(m_vRun[s].output)] = -1;
  }
  m_nChainSlots = std::max(m_nChainSlots, static_cast<size_t>(slots));
}

void TAF_Calculator::RunChain(size_t index, unsigned count) {
  const Chain& chain = m_vChains[index];
  for (unsigned start = 0; start < count; start += kChainBlock) {
    const unsigned n = std::min(kChainBlock, count - start);
    const auto in_block = [&](const ChainStep& step, int a) {
      return step.in[a] && (step.moves & (1u << a)) ? step.in[a] + start : step.in[a];
    };
    const auto out_block = [&](const ChainStep& step) { return step.moves & kOutMoves ? step.out + start : step.out; };
    for (size_t k = chain.first_step; k < chain.end_step;) {
      const ChainStep& step = m_vChainSteps[k];
      if (step.together > 0) {
        TAF_Recurrence* averages = m_vRecurrences.data() + step.recurrence;
        for (uint32_t j = 0; j < step.together; ++j) {
          averages[j].x = in_block(m_vChainSteps[k + j], 0);
          averages[j].out = out_block(m_vChainSteps[k + j]);
        }
        taf::RunRecurrences(n, averages, step.together, start == 0);
        k += step.together;
        continue;
      }
      double* in[5];
      for (int a = 0; a < 5; ++a) in[a] = in_block(step, a);
      RunOne(step.id, step.proc, step.fills_every_bar, n, out_block(step), in);
      ++k;
    }
  }
}
