// The setting of the chart benchmarks: the GUI on the off-screen platform, an owner window for
// the panes, and a memory DC standing in for the screen.
#pragma once

#include "bench/support/bench_run.h"
#include "platform/winui/testing.h"
#include "platform/winui/winui.h"
#include "tests/app/charts/chart_sample.h"
#include "tests/platform/winui/kline_sample.h"

#include <chrono>

namespace chart_bench {

struct Canvas {
    Canvas(int width, int height) {
        qen::winui::testing::EnsureApplication();
        owner.CreateEx(0, nullptr, L"bench", WS_POPUP, 0, 0, width, height, nullptr, nullptr);
        screen.Attach(::GetDC(nullptr));
        dc.CreateCompatibleDC(&screen);
        bitmap.CreateBitmap(width, height, 1, 32, nullptr);
        old = dc.SelectObject(&bitmap);
    }
    ~Canvas() {
        dc.SelectObject(old);
        ::ReleaseDC(nullptr, screen.Detach());
        owner.DestroyWindow();
    }
    CWnd owner;
    CDC screen, dc;
    CBitmap bitmap;
    CBitmap* old = nullptr;
};

// The baseline's candles as the chart objects take them.
inline chart_sample::Bars ToBars(const std::vector<kline_sample::Candle>& candles) {
    chart_sample::Bars bars;
    for (const auto& c : candles) {
        bars.open.push_back(c.open), bars.high.push_back(c.high), bars.low.push_back(c.low);
        bars.close.push_back(c.close);
    }
    return bars;
}

// Milliseconds per call of fn, over `runs` calls (one in a smoke run, whose figures nobody reads).
template <class Fn>
double MillisecondsPerCall(int runs, Fn&& fn) {
    runs = bench_support::iterations(runs);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i) fn();
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / runs;
}

// Milliseconds for one vertical line in each of `columns` pixel columns, drawn straight: the
// least a paint of that many columns can cost.
inline double MillisecondsForColumns(Canvas& canvas, int columns) {
    CPen pen(PS_SOLID, 0, RGB(255, 0, 0));
    CPen* previous = canvas.dc.SelectObject(&pen);
    const double spent = MillisecondsPerCall(20, [&] {
        for (int x = 0; x < columns; ++x) {
            canvas.dc.MoveTo(x, 100);
            canvas.dc.LineTo(x, 500);
        }
    });
    canvas.dc.SelectObject(previous);
    return spent;
}

}  // namespace chart_bench
