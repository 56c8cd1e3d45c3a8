// The sub-menu of a block with 250 child blocks named in Chinese as real ones are, against 250
// plain AppendMenu calls (the goal: under 2 times): built again as each opening of its category
// menu builds it, and built after one of the children has been renamed (the names' texts are
// kept from the last build only while the names stay the same).
#include "app/shell/block_menus.h"
#include "app/shell/cmd_ids.h"
#include "base/common/xstr.h"
#include "dmc/dmc_basemodule.h"
#include "platform/winui/testing.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {

constexpr int kChildren = 250;

const block_info& Parent()
{
    static const block_info parent = [] {
        const block_info p("BenchCategory", "Parent");
        auto& blocks = dmc_BM::get_mutable_instance();
        blocks.create_block(p.category, p.name);
        AddBlockCmdId(p);
        for (int i = 1; i <= kChildren; ++i) {
            const block_info child(p.category, p.name, XStr::UTF82GBK("煤炭开采") + std::to_string(i));
            blocks.create_block(child.category, child.parent, child.name);
            AddBlockCmdId(child);
        }
        return p;
    }();
    return parent;
}

void BM_PlainAppendMenu(benchmark::State& state)
{
    qen::winui::testing::EnsureApplication();
    for (auto _ : state) {
        CMenu menu;
        menu.CreatePopupMenu();
        for (int i = 1; i <= kChildren; ++i) menu.AppendMenu(MF_STRING, static_cast<UINT_PTR>(10000 + i), L"煤炭开采");
        benchmark::DoNotOptimize(menu.m_hMenu);
    }
}

void BM_BlockChildrenMenu(benchmark::State& state)
{
    qen::winui::testing::EnsureApplication();
    const block_info& parent = Parent();
    for (auto _ : state) {
        CMenu menu;
        menu.CreatePopupMenu();
        benchmark::DoNotOptimize(AppendBlockChildrenMenu(parent, &menu));
    }
}

// Timed by hand around the build alone: the rename before it is not what is measured.
void BM_BlockChildrenMenuAfterARename(benchmark::State& state)
{
    qen::winui::testing::EnsureApplication();
    const block_info& parent = Parent();
    auto& blocks = dmc_BM::get_mutable_instance();
    const std::string last = XStr::UTF82GBK("煤炭开采") + std::to_string(kChildren);
    const std::string names[] = {last, last + "X"};
    int shown = 0;
    for (auto _ : state) {
        blocks.remove_block(block_info(parent.category, parent.name, names[shown]));
        shown = 1 - shown;
        const block_info renamed(parent.category, parent.name, names[shown]);
        blocks.create_block(renamed.category, renamed.parent, renamed.name);
        if (GetBlockCmdId(renamed) == 0) AddBlockCmdId(renamed);
        const auto start = std::chrono::steady_clock::now();
        CMenu menu;
        menu.CreatePopupMenu();
        benchmark::DoNotOptimize(AppendBlockChildrenMenu(parent, &menu));
        menu.DestroyMenu();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

}  // namespace

BENCHMARK(BM_PlainAppendMenu)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BlockChildrenMenu)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BlockChildrenMenuAfterARename)->UseManualTime()->Unit(benchmark::kMicrosecond);
