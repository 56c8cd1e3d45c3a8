// Random operation sequences on one library object: bar counts that change between calls,
// arbitrary arguments and resets at any point. Every array is exactly as long as its count,
// so the sanitizers see any read or write outside it. Like a formula evaluation, the caller
// keeps every bar array alive while the object is in use.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <vector>

#include "chan/ch_api.h"

namespace {

using operation = int (ch::ch_api::*)(unsigned, double*, const ch::ch_data*, double**);

#define CH_POINTER(name) &ch::ch_api::name,
const operation operations[] = {CH_OPERATIONS(CH_POINTER)};
#undef CH_POINTER
constexpr size_t operation_count = sizeof(operations) / sizeof(operations[0]);

class byte_reader {
 public:
  byte_reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool empty() const { return pos_ >= size_; }
  uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  double price() { return 50.0 + (byte() % 64) * 0.5; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

struct bar_arrays {
  std::vector<double> high, open, low, close, volume, amount;
  explicit bar_arrays(byte_reader& in, size_t n) {
    double mid = in.price();
    for (size_t i = 0; i < n; ++i) {
      mid += (static_cast<int>(in.byte() % 9) - 4) * 0.5;
      const double w = (in.byte() % 4) * 0.5;
      high.push_back(mid + w);
      low.push_back(mid - w);
      open.push_back(mid);
      close.push_back(mid + w / 2);
      volume.push_back(100 + i);
      amount.push_back(1000 + i);
    }
  }
  ch::ch_data data() const {
    return {high.data(), open.data(), low.data(), close.data(), volume.data(), amount.data()};
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  byte_reader in(data, size);
  ch::ch_api* lib = ch::ch_api::CreateLib();
  if (!lib) return 0;
  lib->Reset();
  const size_t base_count = in.byte() % 160;
  bar_arrays base(in, base_count);
  std::deque<bar_arrays> others;
  for (int step = 0; step < 24 && !in.empty(); ++step) {
    const uint8_t what = in.byte();
    if (what == 0xff) {
      lib->Reset();
      continue;
    }
    // Mostly the evaluation's bars; sometimes fewer or more, as a careless caller might pass.
    size_t n = base_count;
    const uint8_t resize = in.byte();
    if (resize % 5 == 0) n = resize % 200;
    if (n != base_count) others.emplace_back(in, n);
    const bar_arrays& bars = n == base_count ? base : others.back();
    std::vector<std::vector<double>> rows(5);
    double* params[5] = {};
    for (int i = 0; i < 5; ++i) {
      const uint8_t kind = in.byte();
      if (kind % 4 == 0) continue;  // an absent argument
      // A scalar row, or a mark series of -2..2 values.
      const double scalar = static_cast<int8_t>(in.byte());
      rows[i].resize(n);
      for (size_t j = 0; j < n; ++j) rows[i][j] = kind % 4 == 1 ? scalar : static_cast<int>(in.byte() % 5) - 2;
      params[i] = n ? rows[i].data() : nullptr;
    }
    std::vector<double> out(n);
    const ch::ch_data arrays = bars.data();
    (lib->*operations[what % operation_count])(static_cast<unsigned>(n), n ? out.data() : nullptr, &arrays,
                                                params);
  }
  ch::ch_api::FreeLib(lib);
  return 0;
}
