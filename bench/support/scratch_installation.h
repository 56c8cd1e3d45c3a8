// The installation folder of a benchmark program: a scratch folder made at start and removed at
// exit. The program's records save themselves when they go (the configuration saves the login
// record at exit), so a benchmark that does not set up a folder of its own must not leave the
// program's folders at their default, the folder of the executable.
#pragma once

#include <string>

namespace bench_support {

// The scratch installation's main folder.
const std::string& scratch_installation();
// Points the program's folders at the scratch installation again (in place of a reset to the
// executable's folder).
void use_scratch_installation();

}  // namespace bench_support
