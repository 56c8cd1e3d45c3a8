// Building the user-data package of a large installation (8 MiB of user files) against the
// CRC-64 of the same bytes: the package costs one read of every file, one copy into the body and
// the checksum.
#include "bench/support/scratch_installation.h"
#include "app/account/cloud_package.h"
#include "base/common/xpath.h"
#include "base/crc.h"
#include "tests/support/temp_folder.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Lays out a temporary installation and points XPath at it for as long as the object lives, so it
// must exist before a package is built.
struct user_tree {
    user_tree()
    {
        XPath::SetProgramFileSource([root = folder.path()] { return root + "/bin/velmor"; });
        std::filesystem::create_directories(folder / "bin");
        // The sizes add up to exactly 8 MiB, 8388608 bytes.
        const std::pair<const char*, std::size_t> files[] = {
            {"User/Alert.xml", 512 << 10},       {"User/SelfSymbol.xml", 256 << 10},
            {"User/UserDrawV1.udd", 3 << 20},    {"User/UserDrawV2.xml", 1 << 20},
            {"TAF/UserTA.taf", 1 << 20},          {"User/Pages/pages.xml", 64 << 10},
            {"User/DIARY/diary.idx", 192 << 10}, {"User/DIARY/diary.dat", 2 << 20},
        };
        for (const auto& [name, length] : files) {
            std::string text(length, '\0');
            // Fixed content, the same in every run: 7919 leaves 15 modulo 26, so the text steps a,
            // p, e and passes through all 26 letters before it repeats.
            for (std::size_t i = 0; i < length; ++i)
                text[i] = static_cast<char>('a' + (i * 7919 % 26));
            const std::filesystem::path path = folder / name;
            std::filesystem::create_directories(path.parent_path());
            // The temporary stream is closed at the end of the statement, so the file is written
            // out before the next one begins.
            std::ofstream(path, std::ios::binary) << text;
            bytes += length;
        }
    }
    // The body runs before the members are destroyed, so the switch is made while the folder still
    // exists.
    ~user_tree() { bench_support::use_scratch_installation(); }

    temp_folder folder;
    std::size_t bytes = 0;
};

void BM_PackageBuild(benchmark::State& state)
{
    // Made outside the loop, so writing the files is not timed.
    user_tree tree;
    for (auto _ : state) {
        CCloudPackage package;
        package.Build();
        qen::binbuffer out;
        package.Serialise(out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(tree.bytes));
}
BENCHMARK(BM_PackageBuild)->Unit(benchmark::kMillisecond);

void BM_Crc64OfTheSameBytes(benchmark::State& state)
{
    user_tree tree;
    CCloudPackage package;
    package.Build();
    // Building and fetching the body happen once, before the loop, which leaves the checksum alone
    // to be timed.
    const qen::binbuffer body = package.GetBody();
    for (auto _ : state)
        benchmark::DoNotOptimize(qen::crc64(0, body.data(), body.size()));
    // Counts the bytes of the user files and not the body's own size, so the rate has the same
    // base as in BM_PackageBuild.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(tree.bytes));
}
BENCHMARK(BM_Crc64OfTheSameBytes)->Unit(benchmark::kMillisecond);

}  // namespace
