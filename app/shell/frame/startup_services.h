// The services the start-up runs beside the user interface and the data it hands to the id
// dictionaries.
#pragma once

#include "app/shell/cmd_ids.h"

#include <vector>

namespace velmor {

// The HTTP task processor.
void StartTaskProcessor();
void StopTaskProcessor();
// The user periods of SelfPeriod.xml as the period dictionary takes them.
void UserCycles(std::vector<UserCycleSource>& cycles);
// The user's data loaded once per process after the login: formulas, templates, alerts,
// selection plans and drawings (the login itself loads the watch lists).
void LoadUserData();
// Tells the user, in one message, which files could not be read whole since the start and where
// each was set aside (nothing when there were none); each is told once.
void TellSetAsideFiles();

}  // namespace velmor
