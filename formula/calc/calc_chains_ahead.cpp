// Over a series longer than the caches, a chain brings every block of the series it reads and
// writes from memory. Asked for all at once when a block starts, the lines of the next block keep
// the processor waiting on memory; asked for a share before each step of the chain, memory works
// on them while the steps compute. They go to the second-level cache: the first-level one holds
// the block the steps work on.
#include <algorithm>

#include "formula/calc/calculator.h"

namespace {

constexpr unsigned kLine = 8;  // values in a cache line

}  // namespace

void TAF_Calculator::ListStreams(Chain& chain) {
  chain.first_stream = m_vChainStreams.size();
  const auto add = [&](int32_t source) {
    const ValueSource& s = m_vValueSources[static_cast<size_t>(source)];
    const auto from = m_vChainStreams.begin() + static_cast<std::ptrdiff_t>(chain.first_stream);
    if (!s.stay_bars && std::find(from, m_vChainStreams.end(), s.first) == m_vChainStreams.end())
      m_vChainStreams.push_back(s.first);
  };
  for (size_t k = chain.first_step; k < chain.end_step; ++k) {
    const ChainStep& step = m_vChainSteps[k];
    if (step.repeats) continue;
    for (int a = 0; a < 5; ++a)
      if (step.in[a] && step.in_slot[a] < 0) add(step.in_source[a]);
    if (step.out_slot < 0) add(step.out_source);
  }
  chain.end_stream = m_vChainStreams.size();
}

void TAF_Calculator::AskAhead(const Chain& chain, size_t first_bar, unsigned bars, size_t share,
                              size_t shares) const {
  const size_t lines = (bars + kLine - 1) / kLine;
  const size_t all = (chain.end_stream - chain.first_stream) * lines;
  size_t from = all * share / shares;
  const size_t to = all * (share + 1) / shares;
  for (size_t stream = chain.first_stream + from / lines, line = from % lines; from < to; ++stream, line = 0) {
    const double* at = m_vChainStreams[stream] + first_bar;
    for (; line < lines && from < to; ++line, ++from) __builtin_prefetch(at + line * kLine, 0, 2);
  }
}
