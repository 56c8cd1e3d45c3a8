#include "bench/support/scratch_installation.h"

#include "base/common/xpath.h"
#include "tests/support/temp_folder.h"

namespace bench_support {

const std::string& scratch_installation()
{
    static temp_folder folder;
    return folder.path();
}

void use_scratch_installation()
{
    const std::string main = scratch_installation();
    XPath::SetProgramFileSource([main] { return main + "/bin/velmor"; });
}

}  // namespace bench_support

namespace {

// Before any benchmark runs, so that every one starts in the scratch folder.
const bool kPointed = (bench_support::use_scratch_installation(), true);

}  // namespace
