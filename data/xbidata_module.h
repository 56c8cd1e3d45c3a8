// The quote module through which custom-index builds read day history from the installation's
// files: one for the process, shared by every build, never started (no service thread, no
// saves) and never torn down, since tearing a module down writes its markets' status and share
// files over those of the application's own module.
#pragma once

class q_module;

namespace ketsu {

q_module& index_history_module();

}  // namespace ketsu
