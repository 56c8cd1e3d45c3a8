// The refresh window's log: 10,000 calculation lines sent one by one through its message, as the
// worker sends them, until the redraw period has passed and the log holds them, against the same
// text given to an equal edit at once. An append that rewrites the whole text each time grows
// quadratically with the log; an insert per line costs the edit's widget more than the text.
#include <benchmark/benchmark.h>

#include "app/blocks/combo_refresh_dlg.h"
#include "app/blocks/combo_task.h"
#include "base/clock.h"
#include "base/common/xstr.h"
#include "platform/winui/stdctrls.h"
#include "platform/winui/testing.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kLines = 10000;

std::vector<std::string> Lines()
{
    std::vector<std::string> lines;
    for (int i = 0; i < kLines; ++i) lines.push_back(XStr::UTF82GBK("正在计算 (" + std::to_string(20100101 + i) + ") 指数数据"));
    return lines;
}

class Windows {
public:
    Windows()
    {
        qen::winui::testing::EnsureApplication();
        // Without composites the window's start says "计算失败": answered here.
        qen::winui::testing::AnswerMessageBoxes([](const qen::winui::testing::MessageBoxCall&) { return IDOK; });
        refresh.Create(CComboSymbolRefreshDlg::kTemplate, nullptr);
        other.Create(ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_CHILD, CRect(0, 0, 400, 300), &refresh, 2);
        other.SetLimitText(320000);
    }
    ~Windows() { TheComboTask().Stop(std::chrono::seconds(10)); }

    // The redraw period passes when the benchmark says so, not while it measures.
    qen::manual_clock clock;
    qen::scoped_clock installed{clock};
    CComboSymbolRefreshDlg refresh;
    CEdit other;
    const std::vector<std::string> lines = Lines();
    // Each line and its CR LF.
    const int textLength = [this] {
        int length = 0;
        for (const std::string& line : lines) length += XStr::ASC2UNC(line).GetLength() + 2;
        return length;
    }();
};

Windows& windows()
{
    static auto* held = new Windows;  // left to the process end: the GUI outlives the benchmarks
    return *held;
}

void BM_RefreshWindowAppendsLines(benchmark::State& state)
{
    Windows& w = windows();
    CWnd* log = w.refresh.GetDlgItem(CComboSymbolRefreshDlg::kLog);
    for (auto _ : state) {
        log->SetWindowText(L"");
        for (const std::string& line : w.lines) {
            ComboTaskNotify record;
            record.text = line;
            w.refresh.SendMessage(ComboNotifyMessage(), CComboSymbolTask::kNotifyText, reinterpret_cast<LPARAM>(&record));
        }
        w.clock.advance(std::chrono::milliseconds(100));
        qen::winui::testing::Pump();
        if (log->GetWindowTextLength() != w.textLength) state.SkipWithError("the log did not take every line");
        benchmark::DoNotOptimize(log->GetWindowTextLength());
    }
}
BENCHMARK(BM_RefreshWindowAppendsLines)->Unit(benchmark::kMillisecond);

void BM_SameTextSetOnce(benchmark::State& state)
{
    Windows& w = windows();
    for (auto _ : state) {
        w.other.SetWindowText(L"");
        std::wstring text;
        for (const std::string& line : w.lines) text += XStr::ASC2UNC(line).GetString() + std::wstring(L"\r\n");
        w.other.SetWindowText(text.c_str());
        w.other.LineScroll(w.other.GetLineCount());
        benchmark::DoNotOptimize(w.other.GetWindowTextLength());
    }
}
BENCHMARK(BM_SameTextSetOnce)->Unit(benchmark::kMillisecond);

}  // namespace
