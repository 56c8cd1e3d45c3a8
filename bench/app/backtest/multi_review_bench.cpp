// The multi-indicator back-test dialog's log: 1,000 and 10,000 lines appended as the task sends
// them (the time of 10,000 should be near ten times that of 1,000: each append costs the same,
// not the length of the log so far).
#include "app/backtest/dialogs/multi_review_dlg.h"
#include "base/common/text_codec.h"
#include "platform/winui/testing.h"

#include <benchmark/benchmark.h>

namespace {

void BM_ReviewLogLines(benchmark::State& state)
{
    qen::winui::testing::EnsureApplication();
    CMultiStudyReviewDlg dialog;
    if (!dialog.Create(CMultiStudyReviewDlg::kTemplate)) return state.SkipWithError("no dialog");
    ReviewNotice notice;
    notice.text = qen::text::wide_to_gbk(L"正在测试(600000 璞岑银行)...");
    const UINT message = XMultiStudyReviewTask::NotifyMessage();
    const int lines = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        dialog.SetDlgItemText(CMultiStudyReviewDlg::kLog, L"");
        state.ResumeTiming();
        for (int i = 0; i < lines; ++i)
            dialog.SendMessage(message, XMultiStudyReviewTask::kLog, reinterpret_cast<LPARAM>(&notice));
    }
    state.SetItemsProcessed(state.iterations() * lines);
    dialog.DestroyWindow();
}
BENCHMARK(BM_ReviewLogLines)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
