// One keystroke in the keyboard wizard (the search, the rows of the list and the selection)
// against the catalogue search alone, over 5,000 symbols.
#include "app/blocks/key_wizard/key_wizzard_dlg.h"
#include "app/shell/hot_key.h"
#include "platform/winui/testing.h"

#include <benchmark/benchmark.h>
#include <boost/serialization/singleton.hpp>

#include <string>

namespace {

CHotKey& Catalogue() {
    static const bool filled = [] {
        CHotKey& hot_key = boost::serialization::singleton<CHotKey>::get_mutable_instance();
        for (int i = 0; i < 5000; ++i) hot_key.AddSymbol(symbol_info{1, std::to_string(600000 + i)});
        hot_key.SortItems();
        return true;
    }();
    (void)filled;
    return boost::serialization::singleton<CHotKey>::get_mutable_instance();
}

void BM_SearchAlone(benchmark::State& state) {
    CHotKey& hot_key = Catalogue();
    std::vector<std::shared_ptr<CHotKeyData>> found;
    for (auto _ : state) {
        found.clear();
        hot_key.Search("6001", found, CKeyWizzardDlg::kMaxResults);
        benchmark::DoNotOptimize(found.data());
    }
}
BENCHMARK(BM_SearchAlone);

void BM_WizardKeystroke(benchmark::State& state) {
    Catalogue();
    qen::winui::testing::EnsureApplication();
    CWnd target;
    target.CreateEx(0, nullptr, L"bench", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 600), nullptr, 0);
    CKeyWizzardDlg wizard(&target);
    wizard.Create(CKeyWizzardDlg::kTemplate, &target);
    wizard.ShowWindow(SW_SHOW);
    CWnd* input = wizard.GetDlgItem(CKeyWizzardDlg::kInput);
    for (auto _ : state) {
        // Each change of the edit is one keystroke's search and list.
        input->SetWindowText(L"6001");
        state.PauseTiming();
        input->SetWindowText(L"600");
        state.ResumeTiming();
    }
    wizard.DestroyWindow();
    target.DestroyWindow();
}
BENCHMARK(BM_WizardKeystroke);

}  // namespace
