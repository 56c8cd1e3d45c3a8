// The frame's windows of the download, export and import commands, as far as the rest of the
// frame needs to know them: whether a download runs (the exit question warns of it) and the
// closing of the kept download window with the main frame.
#pragma once

class CWnd;

namespace velmor {

bool IsDownloadRunning();
// Destroys the kept after-hours download window (its run stops, its list is saved).
void CloseDownloadWindow();

}  // namespace velmor
