// The value formatter against the C library's formatting of the same numbers.
#include "app/pages/format/xformat.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cwchar>

namespace {

constexpr std::array<double, 8> kValues{12.3456, 123456.0, 56789.0, 250000000.0, 1234567890.0, -56789.0, 9999.0, 0.5};

void BM_XFormatDouble(benchmark::State& state) {
    const CString fallback(L"--");
    size_t i = 0;
    for (auto _ : state) {
        CXFormat format;
        format.SetDouble(kValues[i++ % kValues.size()]);
        format.SetDecimals(2);
        format.SetUnitSuffix(true);
        CString text = format.Format(fallback);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_XFormatDouble);

// The baseline: the C library formats the number with two decimals into the same 16-bit text.
void BM_SnprintfDouble(benchmark::State& state) {
    size_t i = 0;
    for (auto _ : state) {
        wchar_t buffer[64];
        std::swprintf(buffer, 64, L"%.2f", kValues[i++ % kValues.size()]);
        CString text(buffer);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_SnprintfDouble);

}  // namespace
