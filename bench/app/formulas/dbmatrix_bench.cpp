// Placing 5,000 members into the two-period matrix of 10 states (column 周 and 日, row 60分:
// 100 columns, 10 rows, 1,000 cells): the state look-up of each member's four texts and the
// key -> cell map, against the same look-ups with a search of the cells for each member.
#include "app/formulas/matrix/dbmatrix/dbmatrix_grid.h"

#include <benchmark/benchmark.h>

#include <array>
#include <string>

namespace {

constexpr int kMembers = 5000;
constexpr int kStates = 10;

struct World {
    std::vector<MatrixItem> items;
    std::vector<symbol_info> members;
    std::vector<std::array<std::string, 4>> texts;
    DBMatrixGrid grid;

    World()
    {
        for (int s = 0; s < kStates; ++s) items.push_back({s + 1, "state" + std::to_string(s), "s" + std::to_string(s)});
        grid.Build(BuildDBMatrixHeaders(items, 102, 101), BuildDBMatrixHeaders(items, 5, 0));
        for (int m = 0; m < kMembers; ++m) {
            members.push_back({1, std::to_string(100000 + m)});
            texts.push_back({items[m % kStates].name, items[(m / kStates) % kStates].name, items[(m / 7) % kStates].name, ""});
        }
    }
    uint32_t KeyOf(int m) const
    {
        const auto& t = texts[static_cast<size_t>(m)];
        return DBMatrixGrid::MakeKey(DBMatrixStateOf(items, t[0]), DBMatrixStateOf(items, t[1]), DBMatrixStateOf(items, t[2]), 0);
    }
};

World& TheWorld()
{
    static World world;
    return world;
}

void BM_PlaceByMap(benchmark::State& state)
{
    World& w = TheWorld();
    for (auto _ : state) {
        w.grid.ClearMembers();
        for (int m = 0; m < kMembers; ++m) w.grid.Place(w.members[static_cast<size_t>(m)], w.KeyOf(m));
        benchmark::DoNotOptimize(w.grid.Cells().data());
    }
}
BENCHMARK(BM_PlaceByMap)->Unit(benchmark::kMillisecond);

void BM_PlaceBySearch(benchmark::State& state)
{
    World& w = TheWorld();
    std::vector<DBMatrixCell> cells = w.grid.Cells();
    for (auto _ : state) {
        for (DBMatrixCell& cell : cells) cell.members.clear();
        for (int m = 0; m < kMembers; ++m) {
            const uint32_t key = w.KeyOf(m);
            for (DBMatrixCell& cell : cells)
                if (key != 0 && cell.key == key) {
                    cell.members.push_back(w.members[static_cast<size_t>(m)]);
                    break;
                }
        }
        benchmark::DoNotOptimize(cells.data());
    }
}
BENCHMARK(BM_PlaceBySearch)->Unit(benchmark::kMillisecond);

}  // namespace
