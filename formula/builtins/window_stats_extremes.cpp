// Highest and lowest values over a window, their distances, ranks and runs.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include "formula/builtins/series_support.h"
#include "formula/builtins/window_extremes.h"

using taf_series::Span;

namespace {

// The candidates for the extreme of a window ending at the newest bar: bar numbers in rising
// order whose values strictly beat every later value, so the oldest one is the extreme and,
// among equal values, the newest bar wins. A NaN never enters: it is the extreme of no later
// window. Each bar enters and leaves once, so a window of any length costs about one comparison
// per bar; only a window that reaches back past the candidates' oldest bar (a length that grows
// from bar to bar) chooses them again from its bars. HHV and LLV over one length for every bar
// take the blocks below instead: the candidates' jumps follow the values and cannot be foreseen.
template <class Better>
class ExtremeWindow {
 public:
  ExtremeWindow(uint32_t* storage, const double* x, Better better) : bars_(storage), x_(x), better_(better) {}

  void Push(int64_t i) {
    const double v = x_[i];
    if (std::isnan(v)) return;
    while (tail_ > head_ && !better_(x_[bars_[tail_ - 1]], v)) --tail_;
    bars_[tail_++] = static_cast<uint32_t>(i);
  }

  // The extreme's bar among bars `start` to `newest` (the last pushed, not a NaN).
  int64_t Extreme(int64_t start, int64_t newest) {
    if (start < covered_) Rebuild(start, newest);
    while (bars_[head_] < start) ++head_;
    covered_ = start;
    return bars_[head_];
  }

 private:
  // A window reaching further back than the candidates do: they are chosen again from its bars.
  void Rebuild(int64_t start, int64_t newest) {
    int64_t m = 0;
    for (int64_t j = newest; j >= start; --j) {
      if (std::isnan(x_[j])) continue;
      if (m == 0 || better_(x_[j], x_[bars_[m - 1]])) bars_[m++] = static_cast<uint32_t>(j);
    }
    std::reverse(bars_, bars_ + m);
    head_ = 0;
    tail_ = m;
  }

  uint32_t* bars_;
  const double* x_;
  Better better_;
  int64_t head_ = 0;
  int64_t tail_ = 0;
  int64_t covered_ = 0;
};

// Room for the candidates of `count` bars, kept by the calculator from call to call.
uint32_t* CandidateStorage(TAF_Calculator& calc, unsigned count) {
  return static_cast<uint32_t*>(calc.GrowScratchStorage(0, sizeof(uint32_t) * std::max(count, 1u)));
}

// The extreme of each window of a length n that every bar shares, from blocks of n bars: a window
// that does not start a block is the tail of one block and the head of the next, so each bar
// costs three comparisons and no jump it cannot foresee. Among equal values the later one wins,
// as with the candidates; a NaN counts as `worst` (beaten by every value) and gives itself.
// Block after block: a block's tails are read by the next block alone, so two blocks' worth of
// them stay in the first-level cache instead of a series of them going out to memory and back.
// Bars `from` to `to` (not included) of a series of `count` bars go to out[0] on: the blocks
// lie where they lie for the whole series, and a stretch that starts inside one first takes the
// tails of the block before it, so every bar gets the value the whole series gives it.
// `tails` has room for twice min(n, count) values.
template <class Better>
void BlockExtreme(unsigned count, int64_t from, int64_t to, double* out, const double* x, int64_t n, double* tails,
                  Better better, double worst) {
  const int64_t length = std::min<int64_t>(n, count);
  auto value = [&](int64_t j) { return std::isnan(x[j]) ? worst : x[j]; };
  // Each choice is written as "better(a, b) ? a : b", which the compiler makes one maximum or
  // minimum instruction: a jump on the values would be mispredicted about every other bar. A
  // block's head starts at `worst`, which beats no value: its first bar is its own head.
  // A block's tails and its heads are two chains of choices that do not wait on each other, so
  // one loop takes a step of each: the tails from the block's end, the heads from its start.
  int64_t k = from / n, first = k * n;
  if (k > 0) {
    // The tails of the whole block before, as its own pass leaves them.
    double* tail = tails + ((k - 1) & 1) * length;
    double later = tail[n - 1] = value(first - 1);
    for (int64_t t = n - 2; t >= 0; --t) {
      const double v = value(first - n + t);
      later = better(v, later) ? v : later;
      tail[t] = later;
    }
  }
  out -= from;
  for (; first < to; first += n, ++k) {
    const int64_t bars = std::min<int64_t>(n, count - first);
    const int64_t stop = std::min<int64_t>(bars, to - first);
    // The extreme of each bar to the end of its block, every element written before it is read.
    double* tail = tails + (k & 1) * length;
    const double* before = tails + ((k + 1) & 1) * length;
    double later = tail[bars - 1] = value(first + bars - 1);
    auto tail_step = [&](int64_t p) {
      const int64_t t = bars - 1 - p;  // from the block's last bar but one back to its first
      if (t < 0) return;
      const double v = value(first + t);
      later = better(v, later) ? v : later;
      tail[t] = later;
    };
    double head = worst;  // the extreme from the block's first bar to the bar
    // In the first block every window starts at bar 0; in a later one, the window of a bar but
    // the block's last reaches back into the block before.
    const int64_t reaching = first == 0 ? 0 : std::min<int64_t>(bars, n - 1);
    // A block's bars before `from` are taken for its heads alone.
    const int64_t skip = std::max<int64_t>(from - first, 0);
    for (int64_t p = 0; p < skip; ++p) {
      tail_step(p + 1);
      const double v = value(first + p);
      head = better(head, v) ? head : v;
    }
    for (int64_t p = skip; p < std::min(reaching, stop); ++p) {
      tail_step(p + 1);
      const double v = value(first + p);
      head = better(head, v) ? head : v;
      const double back = before[p + 1];
      const double both = better(back, head) ? back : head;
      out[first + p] = std::isnan(x[first + p]) ? x[first + p] : both;
    }
    for (int64_t p = std::max(reaching, skip); p < stop; ++p) {
      tail_step(p + 1);
      const double v = value(first + p);
      head = better(head, v) ? head : v;
      out[first + p] = std::isnan(x[first + p]) ? x[first + p] : head;
    }
    // The rest of the tails, for the block after.
    for (int64_t p = stop; p < bars; ++p) tail_step(p + 1);
  }
}

template <class Better>
bool BlockExtreme(TAF_Calculator& calc, unsigned count, double* out, const double* x, int64_t n, Better better,
                  double worst) {
  const int64_t length = std::min<int64_t>(n, count);
  double* tails = static_cast<double*>(calc.GrowScratchStorage(1, sizeof(double) * 2 * static_cast<size_t>(length)));
  if (!tails) return false;
  BlockExtreme(count, 0, count, out, x, n, tails, better, worst);
  return true;
}

template <class Better>
bool WindowExtreme(TAF_Calculator& calc, unsigned count, double* out, const double* x, const double* len,
                   Better better, double worst) {
  const int64_t fixed = Span(len[0], count);
  if (fixed > 0 && taf_series::SameOnEveryBar(calc, len, count))
    return BlockExtreme(calc, count, out, x, fixed, better, worst);
  uint32_t* storage = CandidateStorage(calc, count);
  if (!storage) return false;
  ExtremeWindow<Better> window(storage, x, better);
  double last_len = len[0];
  int64_t n = Span(last_len, count);
  for (int64_t i = 0; i < count; ++i) {
    window.Push(i);
    if (len[i] != last_len) {
      last_len = len[i];
      n = Span(last_len, count);
    }
    if (n <= 0) {
      // The extreme so far, continuing from the previous bar's result.
      out[i] = (i > 0 && better(out[i - 1], x[i])) ? out[i - 1] : x[i];
    } else if (std::isnan(x[i])) {
      out[i] = x[i];
    } else {
      out[i] = x[window.Extreme(std::max<int64_t>(0, i - n + 1), i)];
    }
  }
  return true;
}

template <class Better>
bool WindowExtremeBars(TAF_Calculator& calc, unsigned count, double* out, const double* x, double len,
                       Better better) {
  const int64_t n = Span(len, count);
  if (n <= 0) return true;
  uint32_t* storage = CandidateStorage(calc, count);
  if (!storage) return false;
  ExtremeWindow<Better> window(storage, x, better);
  for (int64_t i = 0; i < count; ++i) {
    window.Push(i);
    if (!std::isnan(x[i])) out[i] = static_cast<double>(i - window.Extreme(std::max<int64_t>(0, i - n), i));
  }
  return true;
}

// The rank of each bar's value among the bars of its window before it: 1 + the number of those
// that beat it. The window's values are counted in a Fenwick tree over the sorted distinct
// values, so any window length costs the same.
bool WindowRank(TAF_Calculator& calc, unsigned count, double* out, const double* x, double len, bool higher) {
  const int64_t n = Span(len, count);
  std::fill(out, out + count, 1.0);
  if (n < 0) return true;
  TAF_ScratchArray sorted_storage(calc, count);
  double* sorted = sorted_storage.data();
  if (!sorted) return false;
  double* sorted_end = std::remove_copy_if(x, x + count, sorted, [](double v) { return std::isnan(v); });
  std::sort(sorted, sorted_end);
  sorted_end = std::unique(sorted, sorted_end);
  const int64_t values = sorted_end - sorted;
  TAF_ScratchArray tree_storage(calc, values + 1);
  double* tree = tree_storage.data();
  if (!tree) return false;
  auto rank = [&](double v) { return std::lower_bound(sorted, sorted_end, v) - sorted + 1; };
  auto add = [&](int64_t r, double d) {
    for (; r <= values; r += r & -r) tree[r] += d;
  };
  auto below = [&](int64_t r) {  // values of rank 1 to r in the window
    double c = 0;
    for (; r > 0; r -= r & -r) c += tree[r];
    return c;
  };
  double held = 0;
  int64_t oldest = 0;
  for (int64_t i = 0; i < count; ++i) {
    const int64_t start = n == 0 ? 0 : std::max<int64_t>(0, i - n + 1);
    for (; oldest < start; ++oldest) {
      if (std::isnan(x[oldest])) continue;
      add(rank(x[oldest]), -1);
      held -= 1;
    }
    if (std::isnan(x[i])) continue;
    const int64_t r = rank(x[i]);
    out[i] = 1 + (higher ? held - below(r) : below(r - 1));
    add(r, 1);
    held += 1;
  }
  return true;
}

// The number of bars just before each bar whose values it beats, with a stack of the bars not
// beaten yet: a bar beaten once is beaten by every later bar that beats its beater.
template <class Beats>
bool Run(TAF_Calculator& calc, unsigned count, double* out, const double* x, Beats beats) {
  TAF_ScratchArray stack_storage(calc, count);
  double* stack = stack_storage.data();
  if (!stack) return false;
  int64_t top = 0;
  for (int64_t i = 0; i < count; ++i) {
    while (top > 0 && beats(x[i], x[static_cast<int64_t>(stack[top - 1])])) --top;
    out[i] = static_cast<double>(top > 0 ? i - 1 - static_cast<int64_t>(stack[top - 1]) : i);
    stack[top++] = static_cast<double>(i);
  }
  return true;
}

}  // namespace

void taf::WindowExtremeOfBars(unsigned count, size_t from, unsigned bars, double* out, const double* x, int64_t n,
                             bool highest) {
  double tails[2 * kMostWindowInChain];
  if (highest)
    BlockExtreme(count, static_cast<int64_t>(from), static_cast<int64_t>(from + bars), out, x, n, tails,
                 std::greater<double>(), -HUGE_VAL);
  else
    BlockExtreme(count, static_cast<int64_t>(from), static_cast<int64_t>(from + bars), out, x, n, tails,
                 std::less<double>(), HUGE_VAL);
}

bool TAF_Calculator::CalcProc_Hhv(unsigned count, double* out, double* const in[5]) {
  if (!taf_series::Given(in, 2)) return false;
  return WindowExtreme(*this, count, out, in[0], in[1], std::greater<double>(), -HUGE_VAL);
}

bool TAF_Calculator::CalcProc_Llv(unsigned count, double* out, double* const in[5]) {
  if (!taf_series::Given(in, 2)) return false;
  return WindowExtreme(*this, count, out, in[0], in[1], std::less<double>(), HUGE_VAL);
}

bool TAF_Calculator::CalcProc_HhvBars(unsigned count, double* out, double* const in[5]) {
  if (!taf_series::Given(in, 2)) return false;
  return WindowExtremeBars(*this, count, out, in[0], in[1][0], std::greater<double>());
}

bool TAF_Calculator::CalcProc_LlvBars(unsigned count, double* out, double* const in[5]) {
  if (!taf_series::Given(in, 2)) return false;
  return WindowExtremeBars(*this, count, out, in[0], in[1][0], std::less<double>());
}

bool TAF_Calculator::CalcProc_Hod(unsigned count, double* out, double* const in[5]) {
  if (!taf_series::Given(in, 2)) return false;
  return WindowRank(*this, count, out, in[0], in[1][0], true);
}

bool TAF_Calculator::CalcProc_Lod(unsigned count, double* out, double* const in[5]) {
  if (!taf_series::Given(in, 2)) return false;
  return WindowRank(*this, count, out, in[0], in[1][0], false);
}

bool TAF_Calculator::CalcProc_TopRange(unsigned count, double* out, double* const in[5]) {
  if (!taf_series::Given(in, 1)) return false;
  return Run(*this, count, out, in[0], [](double now, double before) { return before < now; });
}

bool TAF_Calculator::CalcProc_LowRange(unsigned count, double* out, double* const in[5]) {
  if (!taf_series::Given(in, 1)) return false;
  return Run(*this, count, out, in[0], [](double now, double before) { return before > now; });
}
