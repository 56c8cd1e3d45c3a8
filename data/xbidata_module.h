// The quote module through which custom-index builds read day history from the installation's
// files: one for the installation the program runs from, shared by every build, never started
// (no service thread, no saves) and never torn down, since tearing a module down writes its
// markets' status and share files over those of the application's own module.
#pragma once

#include "base/symbol_info.h"

class q_module;

namespace ketsu {

// The module of the installation that the path functions name now (XPath::GetMainPath), made
// with that main path on first use. A module keeps the files of the root its markets were loaded
// from, so another root (a process that is given another installation, as the tests are) gets a
// module of its own rather than one that would still read the first root's files.
q_module& index_history_module();

// Makes that module forget what it last saw of the symbol's history files (their summaries and
// tail caches), so that its next read takes them as they are now: the application's own module
// writes them (a download may have stored more days since the last build).
void reload_index_history(const symbol_info& symbol);

}  // namespace ketsu
