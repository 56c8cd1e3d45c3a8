// A title row of 10 pictures: the pictures read from their files at every paint (as a title
// did before) against the title taking them from the picture cache.
#include "app/charts/chart_title.h"
#include "bench/app/charts/bench_canvas.h"
#include "platform/image/ximage.h"
#include "tests/support/png_writer.h"
#include "tests/support/temp_folder.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace chart_bench;

void BM_TenTitlePictures(benchmark::State& state) {
    Canvas canvas(600, 24);
    temp_folder folder;
    std::vector<std::wstring> files;
    for (int k = 0; k < 10; ++k)
        files.push_back(png_writer::write(folder / ("icon" + std::to_string(k) + ".png"), 13, 16,
                                          [k](int x, int y) { return 0xFF000000u | static_cast<uint32_t>((x * 19 + y * 7 + k) * 4099); }));
    XChartTitle title(nullptr);
    title.SetRect(CRect(0, 0, 600, 24));
    for (int k = 0; k < 10; ++k) title.SetImage(k, files[static_cast<size_t>(k)].c_str(), k);
    // Before: every picture loaded from its file at every paint.
    const double fromFiles = MillisecondsPerCall(50, [&] {
        int x = 4;
        for (const std::wstring& file : files) {
            CxImage picture(CXIMAGE_FORMAT_UNKNOWN);
            picture.Load(file.c_str(), CXIMAGE_FORMAT_UNKNOWN);
            if (picture.IsValid()) picture.Draw(canvas.dc.GetSafeHdc(), x, 4);
            x += 14;
        }
    });
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) title.Draw(&canvas.dc);
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    const double cached = spent.count() / static_cast<double>(state.iterations());
    state.counters["before_ms"] = fromFiles;
    state.counters["after_ms"] = cached;
    state.counters["speedup"] = fromFiles / cached;
}
BENCHMARK(BM_TenTitlePictures)->Unit(benchmark::kMillisecond);

}  // namespace
