// Writes the starting inputs of the cloud package fuzz target: packages as the package itself
// builds them from an installation's user files, each read back before it is kept:
//   cloud_package_seeds <corpus folder>
#include "app/account/cloud_package.h"
#include "base/clock.h"
#include "base/common/xpath.h"
#include "fuzz/support/scratch_folder.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The name is a path relative to the scratch installation's root, folders included.
struct user_file {
    const char* name;
    const char* text;
};

struct package {
    const char* name;
    std::vector<user_file> files;
    std::vector<std::string> pages;
};

// Each file listed must come out as one entry of the built package, since write_seed compares the
// counts: 0 for "empty", 3 for "lists", 4 for "pages".
const package kPackages[] = {
    {"empty", {}, {}},
    {"lists",
     {{"User/SelfSymbol.xml", "<SelfSymbol><Group Name=\"A\"><S M=\"1\" C=\"600000\"/><S M=\"2\" C=\"000001\"/></Group></SelfSymbol>"},
      {"User/Alert.xml", "<Alert><Item M=\"1\" C=\"600000\" Price=\"10.5\" Up=\"1\"/></Alert>"},
      {"User/SymbolMark.xml", "<Mark><S M=\"2\" C=\"000002\" T=\"1\"/></Mark>"}},
     {}},
    {"pages",
     {{"User/Pages/pages.xml", "<Pages><Page Name=\"p1\"/><Page Name=\"p2\"/></Pages>"},
      {"User/Pages/p1.xml", "<Layout><View Type=\"kline\"/></Layout>"},
      {"User/Pages/p2.xml", "<Layout><View Type=\"minute\"/><View Type=\"ticks\"/></Layout>"},
      {"User/TA_Template.xml", "<Templates><T Name=\"t1\" F=\"MACD\"/></Templates>"}},
     {"p1", "p2"}},
};

bool write_seed(const fs::path& corpus, const package& p)
{
    const fuzz_support::scratch_folder installation("qen-cloud-seed");
    // Puts the program's path under the scratch folder, so this has to be set before the package
    // is built. The lambda holds its own copy of the root.
    XPath::SetProgramFileSource([root = installation.path()] { return root + "/bin/velmor"; });
    fs::create_directories(fs::path(installation.path()) / "bin");
    for (const user_file& f : p.files) {
        const fs::path path = fs::path(installation.path()) / f.name;
        // An ofstream creates no folders, so nested ones such as User/Pages must exist first.
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << f.text;
    }
    CCloudPackage built;
    built.SetPageNames(p.pages);
    built.Build();
    qen::binbuffer bytes;
    CCloudPackage again;
    // Loading runs only if serialising worked. The count catches a file that was left out, which a
    // successful load alone would not show.
    const bool whole = built.Serialise(bytes) && again.LoadFromBuffer(bytes) &&
                       again.GetEntries().size() == p.files.size();
    // Cleared ahead of both returns, so that no later lookup is pointed at this call's folder.
    XPath::SetProgramFileSource(nullptr);
    if (!whole)
        return false;
    // Opened only after the read-back succeeded: a failed package leaves a seed from an earlier
    // run as it was.
    std::ofstream out(corpus / (std::string("seed-") + p.name), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Flushing here brings a late write error into the result; the destructor would close the file
    // without reporting it.
    return static_cast<bool>(out.flush());
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: cloud_package_seeds <corpus folder>\n");
        return 2;
    }
    // The packages are stamped with the local date and time: a fixed one keeps the seeds the same.
    qen::manual_clock clock;
    // Declared after the clock, so it is destroyed first and the clock outlives its installation.
    qen::scoped_clock installed(clock);
    clock.set_local(2024, 3, 15, 10, 20, 30);
    fs::create_directories(argv[1]);
    bool ok = true;
    // write_seed stands left of &&, so the remaining seeds are still written after one fails.
    for (const package& p : kPackages)
        ok = write_seed(argv[1], p) && ok;
    if (!ok)
        std::fprintf(stderr, "cloud_package_seeds: not every seed could be written and read back\n");
    return ok ? 0 : 1;
}
