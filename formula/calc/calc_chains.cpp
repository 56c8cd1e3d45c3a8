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
// So does a REF of one length over a series the chain does not write (calc_chains_shifts.cpp):
// "C>REF(C,1)" reads its block of C one bar back; and a windowed SUM of one length, which keeps
// the values of X its window needs from the block before, or SUM(X,0), which keeps its sum alone
// (calc_chains_sums.cpp).
//
// Averages run side by side in one pass over a block, but in that chain DEA needs DIF, which
// needs the other two averages of the same bars first. So DEA's steps run one block behind:
// while the first two averages run over block b, DEA runs over block b - 1 in the same pass, and
// the subtraction after them over block b. A step lags at least as far as every step before it,
// so each bar still sees the instructions in their order (a lagging step only ever touches bars
// that the steps before it are done with); a temporary of the chain alone gets one block array
// per lag, so a block's values stay until the step furthest behind has read them.
#include <algorithm>

#include "formula/builtins/recurrences.h"

#include "formula/calc/calc_plan.h"
#include "formula/calc/calculator.h"
#include "formula/compiler/syntax_element.h"

namespace {

constexpr unsigned kOutMoves = 1u << 5;
// More than the second-level cache of one core holds.
constexpr size_t kCachedBytes = size_t{4} << 20;
// More lags gain nothing once every pass holds the averages that one pass keeps in flight, and
// each lag adds a block of every register to the working set.
constexpr uint32_t kMostLags = 4;

}  // namespace

void TAF_Calculator::LayOutChains() {
  m_vChains.clear();
  m_vChainSteps.clear();
  m_vChainEntries.clear();
  m_vChainOrder.clear();
  m_vValueSources.clear();
  m_vChainLooks.clear();
  m_vChainStreams.clear();
  m_vChainSums.clear();
  m_vChainSumWindows.clear();
  m_nChainSlots = 0;
  // A series within one block runs as it is.
  if (static_cast<unsigned>(m_nBarCount) <= kChainBlock) return;
  m_vStartsAtZero.assign(static_cast<size_t>(m_nRegisterCount), 0);
  for (int32_t r : m_plan->RegistersToZero()) m_vStartsAtZero[static_cast<size_t>(r)] = 1;
  m_vSlotOf.assign(static_cast<size_t>(m_nRegisterCount), -1);
  m_vValueAt.assign(static_cast<size_t>(m_nRegisterCount), kOwnPlace);
  const auto streams = [&](size_t s) {
    return m_vRun[s].bar_by_bar || m_vRecurrenceOf[s] >= 0 || ShiftsInChain(s) || SumsInChain(s);
  };
  for (size_t s = 0; s < m_vRun.size();) {
    if (!streams(s)) {
      ++s;
      continue;
    }
    size_t end = s;
    while (end < m_vRun.size() && streams(end) && !WritesShiftedSeries(s, end, end)) ++end;
    AddChain(s, end);
    s = end;
  }
  m_vChainBlocks.resize(m_nChainSlots * kChainBlock);
  // A slot's copies lie side by side, one per lag.
  for (Chain& chain : m_vChains) {
    const auto first_copy = [&](int32_t slot) {
      return m_vChainBlocks.data() + static_cast<size_t>(slot) * chain.lags * kChainBlock;
    };
    for (size_t k = chain.first_step; k < chain.end_step; ++k) {
      ChainStep& step = m_vChainSteps[k];
      for (int a = 0; a < 5; ++a)
        if (step.in_slot[a] >= 0) step.in[a] = first_copy(step.in_slot[a]);
      if (step.out_slot >= 0) step.out = first_copy(step.out_slot);
      // A block array moves with the blocks (a copy per lag); a pointer that does not move with
      // the block is a parameter or constant, the same on every bar.
      const auto source = [&](double* at, int32_t slot, unsigned moves) {
        return ValueSourceOf(at, slot < 0 && !(step.moves & moves) ? kChainBlock : 0);
      };
      for (int a = 0; a < 5; ++a)
        if (step.in[a]) step.in_source[a] = source(step.in[a], step.in_slot[a], 1u << a);
      step.out_source = source(step.out, step.out_slot, kOutMoves);
    }
    ChooseLooks(chain);
    ListStreams(chain);
    FoldStepsIntoPasses(chain);
  }
}

// A series that the chain reads and does not write (a bar column, a series made before it) is
// looked over once a block, before any step reads it: every step that reads it with tests it
// may spare then knows whether it holds values. A step whose output such a step reads is asked
// whether its results hold values.
void TAF_Calculator::ChooseLooks(Chain& chain) {
  chain.first_look = m_vChainLooks.size();
  for (size_t k = chain.first_step; k < chain.end_step; ++k) {
    const ChainStep& step = m_vChainSteps[k];
    for (int a = 0; a < 5; ++a) {
      const int32_t source = step.in_source[a];
      if (!step.in[a] || !(step.spares_tests & (1u << a)) || m_vValueSources[static_cast<size_t>(source)].stay_bars)
        continue;
      bool written = false;
      for (size_t j = chain.first_step; j < chain.end_step; ++j)
        if (m_vChainSteps[j].out_source == source) written = m_vChainSteps[j].results_asked = true;
      const auto from = m_vChainLooks.begin() + static_cast<std::ptrdiff_t>(chain.first_look);
      if (!written && std::find(from, m_vChainLooks.end(), source) == m_vChainLooks.end())
        m_vChainLooks.push_back(source);
    }
  }
  chain.end_look = m_vChainLooks.size();
}

// Argument a of a step (kOut: its output) over block `block` of the series.
double* TAF_Calculator::ChainBlock(const Chain& chain, const ChainStep& step, int a, size_t block) const {
  double* at = a == kOut ? step.out : step.in[a];
  const int32_t slot = a == kOut ? step.out_slot : step.in_slot[a];
  if (!at) return nullptr;
  if (slot >= 0) return at + block % chain.lags * kChainBlock;
  const unsigned moves = a == kOut ? kOutMoves : 1u << a;
  return step.moves & moves ? at + block * kChainBlock : at;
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
  // A repeat is left out where its output lives in the chain alone (its readers are all in the
  // chain), and the earlier values can be kept: in a block array of their own where the earlier
  // output lives in the chain alone, else in that output's series, where no later step of the
  // chain writes it.
  m_vRepeats.assign(end - first, Repeat{});
  for (size_t s = first; s < end; ++s) {
    const size_t e = EarlierEqualStep(first, s);
    if (e == SIZE_MAX || slot_of(m_vRun[s].output) < 0) continue;
    const int32_t kept = m_vRun[e].output;
    bool kept_written = false;
    for (size_t j = e + 1; j < end; ++j) kept_written |= m_vRun[j].output == kept;
    if (slot_of(kept) < 0 && kept_written) continue;
    m_vRepeats[s - first].of = e;
    m_vRepeats[e - first].repeated = true;
  }
  Chain chain;
  chain.first_run = first;
  chain.end_run = end;
  chain.first_step = m_vChainSteps.size();
  uint32_t lag = 0;
  bool lag_has_average = false, after_average = false;
  for (size_t s = first; s < end; ++s) {
    const RunStep& run = m_vRun[s];
    ChainStep step;
    step.id = run.id;
    step.proc = run.proc;
    step.fills_every_bar = run.fills_every_bar;
    step.shifts = ShiftsInChain(s);
    if (SumsInChain(s)) AddChainSum(step, run);
    const TAF_CalcProcRow* row = FindCalcProcRow(run.id);
    step.spares_tests = row ? row->spares_tests : 0;
    step.keeps_values = row && row->keeps_values;
    for (int a = 0; a < 5; ++a) {
      step.in[a] = run.in[a];
      const int32_t r = run.operands[a];
      if (!run.in[a] || r < 0 || run.in[a] != Register(r)) {
        step.moves |= 1u << a;  // a bar column read in place, or nothing
      } else if (r < fixed) {
        if (!fixed_kept) step.moves |= 1u << a;
      } else if (names(run, a, r) && m_vValueAt[static_cast<size_t>(r)] >= 0) {
        step.in_slot[a] = m_vValueAt[static_cast<size_t>(r)];
      } else if (names(run, a, r) && m_vValueAt[static_cast<size_t>(r)] != kOwnPlace) {
        step.in[a] = Register(-2 - m_vValueAt[static_cast<size_t>(r)]);
        step.moves |= 1u << a;
      } else if (!names(run, a, r) || slot_of(r) < 0) {
        step.moves |= 1u << a;
      } else {
        step.in_slot[a] = slot_of(r);
      }
    }
    step.out = run.out;
    Repeat& repeat = m_vRepeats[s - first];
    int32_t& value_at = m_vValueAt[static_cast<size_t>(run.output)];
    value_at = kOwnPlace;
    if (repeat.of != SIZE_MAX) {
      step.repeats = true;
      value_at = m_vRepeats[repeat.of - first].values_at;
    } else if (repeat.repeated) {
      // Kept apart from the later values the register takes in the chain.
      value_at = repeat.values_at = slot_of(run.output) >= 0 ? slots++ : -2 - run.output;
    }
    if (step.repeats || !repeat.repeated || value_at < 0) {
      if (slot_of(run.output) >= 0)
        step.out_slot = slot_of(run.output);
      else
        step.moves |= kOutMoves;
    } else {
      step.out_slot = value_at;
    }
    step.recurrence = m_vRecurrenceOf[s];
    // An average after a step that is none, where this lag already has averages, would run in
    // a pass of its own: it moves one lag on, to run in the pass of the ones before.
    const bool average = step.recurrence >= 0;
    if (average && lag_has_average && !after_average && lag + 1 < kMostLags) ++lag;
    lag_has_average |= average;
    after_average = average;
    step.lag = lag;
    m_vChainSteps.push_back(step);
  }
  chain.lags = lag + 1;
  chain.end_step = m_vChainSteps.size();
  OrderChain(chain);
  m_vChains.push_back(chain);
  for (size_t s = first; s < end; ++s) {
    for (int32_t r : m_vRun[s].operands)
      if (r >= 0) m_vSlotOf[static_cast<size_t>(r)] = -1;
    m_vSlotOf[static_cast<size_t>(m_vRun[s].output)] = -1;
    m_vValueAt[static_cast<size_t>(m_vRun[s].output)] = kOwnPlace;
  }
  m_nChainSlots = std::max(m_nChainSlots, static_cast<size_t>(slots) * chain.lags);
}

// Each lag's steps are a stretch of the chain, run in their order. Steps of different lags work
// on different blocks, so they may run in any order among one another: every lag runs its steps
// up to its next average, then the averages at the head of every lag run in one pass.
void TAF_Calculator::OrderChain(Chain& chain) {
  size_t head[kMostLags], end[kMostLags];
  for (uint32_t l = 0; l < chain.lags; ++l) head[l] = end[l] = chain.end_run;
  for (size_t k = chain.end_step; k-- > chain.first_step;) head[m_vChainSteps[k].lag] = chain.first_run + (k - chain.first_step);
  for (uint32_t l = 0; l + 1 < chain.lags; ++l) end[l] = head[l + 1];
  const auto chain_step = [&](size_t run) { return static_cast<uint32_t>(chain.first_step + (run - chain.first_run)); };
  chain.first_entry = m_vChainEntries.size();
  for (;;) {
    for (uint32_t l = 0; l < chain.lags; ++l)
      while (head[l] < end[l] && m_vRecurrenceOf[head[l]] < 0) {
        // Consecutive windowed sums are one entry, run side by side.
        const size_t k = std::max<size_t>(1, SumsTogether(head[l], end[l]));
        const uint32_t at = static_cast<uint32_t>(m_vChainOrder.size());
        for (size_t j = 0; j < k; ++j) m_vChainOrder.push_back(chain_step(head[l]++));
        m_vChainEntries.push_back({at, at + static_cast<uint32_t>(k), false});
      }
    ChainEntry pass{static_cast<uint32_t>(m_vChainOrder.size()), 0, true};
    for (uint32_t l = 0; l < chain.lags; ++l) {
      if (head[l] >= end[l]) continue;
      const size_t k = RecurrencesTogether(head[l], end[l]);
      for (size_t j = 0; j < k; ++j) m_vChainOrder.push_back(chain_step(head[l] + j));
      head[l] += k;
    }
    pass.end = static_cast<uint32_t>(m_vChainOrder.size());
    if (pass.end == pass.first) break;
    m_vChainEntries.push_back(pass);
  }
  chain.end_entry = m_vChainEntries.size();
}

void TAF_Calculator::RunChain(size_t index, unsigned count) {
  const Chain& chain = m_vChains[index];
  const size_t blocks = (count + kChainBlock - 1) / kChainBlock;
  // What the registers held before the chain is not known of any block.
  ForgetValues();
  // Series that the caches hold come from them fast enough without being asked for, and a chain
  // that makes one sweep over a block leaves the next block to the processor, which follows a
  // few series read from start to end by itself. The sweeps are the entries that run in turns of
  // their own: a step folded into its pass sweeps the block with it ("DIF:EMA(C,12)-EMA(C,26);
  // DEA:EMA(DIF,9); M:(DIF-DEA)*2;" is one sweep), and asking ahead for such a sweep costs more
  // than the processor's own following gains.
  size_t shares = 0;
  for (size_t e = chain.first_entry; e < chain.end_entry; ++e) shares += !m_vChainEntries[e].folded;
  const size_t bytes = (chain.end_stream - chain.first_stream) * count * sizeof(double);
  const bool ask_ahead = shares > 1 && bytes > kCachedBytes;
  for (size_t t = 0; t + 1 < blocks + chain.lags; ++t) {
    // The block a step runs over now, or false while it waits for the first or is done.
    const auto block_of = [&](const ChainStep& step, size_t& block) {
      if (t < step.lag || t - step.lag >= blocks) return false;
      block = t - step.lag;
      return true;
    };
    const auto bars = [&](size_t block) { return std::min<unsigned>(kChainBlock, count - block * kChainBlock); };
    if (t < blocks) LookOverBlock(chain, t, t * kChainBlock, bars(t));
    const bool ask = ask_ahead && t + 1 < blocks;
    size_t share = 0;
    for (size_t e = chain.first_entry; e < chain.end_entry; ++e) {
      const ChainEntry& entry = m_vChainEntries[e];
      if (entry.folded) continue;
      if (ask) AskAhead(chain, (t + 1) * kChainBlock, bars(t + 1), share++, shares);
      size_t block = 0;
      if (!entry.pass) {
        const ChainStep& step = m_vChainSteps[m_vChainOrder[entry.first]];
        if (!block_of(step, block)) continue;
        if (step.window_sum >= 0) {
          SumsOverBlock(chain, entry, block, bars(block), block + 1 == blocks);
          continue;
        }
        if (step.repeats) continue;
        if (step.shifts) {
          ShiftBlock(step, block * kChainBlock, bars(block), count, ChainBlock(chain, step, kOut, block));
          NoteBlockValues(step.out_source, block, false);
          continue;
        }
        double* in[5];
        for (int a = 0; a < 5; ++a) in[a] = ChainBlock(chain, step, a, block);
        m_bArgumentsHoldValues = SparedArgumentsHoldValues(step, block, in, bars(block));
        m_bResultsHoldValues = false;
        m_bResultsHoldValuesAsked = step.results_asked;
        RunOne(step.id, step.proc, step.fills_every_bar, bars(block), ChainBlock(chain, step, kOut, block), in);
        bool result_holds = m_bResultsHoldValues || (m_bArgumentsHoldValues && step.keeps_values);
        for (int a = 0; a < 5 && result_holds && !m_bResultsHoldValues; ++a)
          if (in[a]) result_holds = BlockHoldsValues(step.in_source[a], block, nullptr, 0);
        m_bArgumentsHoldValues = m_bResultsHoldValuesAsked = false;
        NoteBlockValues(step.out_source, block, result_holds);
        continue;
      }
      m_vPass.clear();
      m_vPassSteps.clear();
      for (uint32_t k = entry.first; k < entry.end; ++k) {
        const ChainStep& step = m_vChainSteps[m_vChainOrder[k]];
        if (!block_of(step, block)) continue;
        TAF_Recurrence r = m_vRecurrences[static_cast<size_t>(step.recurrence)];
        r.x = ChainBlock(chain, step, 0, block);
        r.out = ChainBlock(chain, step, kOut, block);
        m_vPass.push_back(r);
        m_vPassSteps.push_back(m_vChainOrder[k]);
      }
      // The averages of one lag come together; those of blocks of one length, neither of them
      // the first, run as one pass.
      for (size_t from = 0; from < m_vPass.size();) {
        size_t first_block = 0, other = 0;
        block_of(m_vChainSteps[m_vPassSteps[from]], first_block);
        size_t to = from + 1;
        for (; to < m_vPass.size(); ++to) {
          block_of(m_vChainSteps[m_vPassSteps[to]], other);
          if ((other == 0) != (first_block == 0) || bars(other) != bars(first_block)) break;
        }
        const bool hold = RunPassAndFoldedSteps(chain, e, from, to, t, bars(first_block), first_block == 0);
        for (size_t k = from; k < to; ++k) {
          const ChainStep& step = m_vChainSteps[m_vPassSteps[k]];
          block_of(step, block);
          NoteBlockValues(step.out_source, block, hold);
        }
        from = to;
      }
      for (size_t k = 0; k < m_vPass.size(); ++k)
        m_vRecurrences[static_cast<size_t>(m_vChainSteps[m_vPassSteps[k]].recurrence)].prev = m_vPass[k].prev;
    }
  }
}
