// Gives the K-line panes what they ask of the frame's level: the broadcast that makes every
// frame reload a symbol's drawings, and the alert engine's mark prices. Called at start-up.
#pragma once

namespace velmor {

void InstallStudyLinks();

}  // namespace velmor
