/*
 * Times the conversions between wide text, GBK and UTF-8 on a repeated sample and on one short
 * name. The GBK inputs are made from the same sample by UNC2ASC before the timed loop, so a change
 * to sample_text shifts three results at once.
 */
#include "base/common/xstr.h"

#include <benchmark/benchmark.h>

namespace {

// About 1 KB of GUI text: Chinese names between ASCII codes and numbers.
CString sample_text() {
    // The unit is 17 characters long, so 35 copies (595) are still too short and the loop ends at
    // 36, with 612.
    std::wstring s;
    while (s.size() < 600) s += L"600000\u6D66\u53D1\u94F6\u884C,12.34;";
    return CString(s);
}

void BM_UNC2ASC(benchmark::State& state) {
    const CString text = sample_text();
    for (auto _ : state) benchmark::DoNotOptimize(XStr::UNC2ASC(text));
    state.SetBytesProcessed(state.iterations() * text.GetLength() * sizeof(wchar_t));
}
BENCHMARK(BM_UNC2ASC);

void BM_ASC2UNC(benchmark::State& state) {
    const std::string gbk = XStr::UNC2ASC(sample_text());
    for (auto _ : state) benchmark::DoNotOptimize(XStr::ASC2UNC(gbk));
    state.SetBytesProcessed(state.iterations() * gbk.size());
}
BENCHMARK(BM_ASC2UNC);

void BM_GBK2UTF8(benchmark::State& state) {
    const std::string gbk = XStr::UNC2ASC(sample_text());
    for (auto _ : state) benchmark::DoNotOptimize(XStr::GBK2UTF8(gbk));
    state.SetBytesProcessed(state.iterations() * gbk.size());
}
BENCHMARK(BM_GBK2UTF8);

// The short texts that most calls convert: a symbol name.
void BM_ASC2UNC_Short(benchmark::State& state) {
    const std::string name = "\xE8\xB1\xE1\xAF\xD2\xF8\xD0\xD0";
    for (auto _ : state) benchmark::DoNotOptimize(XStr::ASC2UNC(name));
}
BENCHMARK(BM_ASC2UNC_Short);

}  // namespace
