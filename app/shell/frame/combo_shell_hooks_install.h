// Connects the composite store and its calculation to the shell: dynamic command ids, the
// keyboard wizard, the frames, the program log and message boxes.
#pragma once

namespace velmor {

void InstallComboShellHooks();
// Stops the composite calculation's worker, bounded, serving its sends meanwhile; logs when it
// did not end in time.
void StopComboTask();

}  // namespace velmor
