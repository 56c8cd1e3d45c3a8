// The services the start-up runs beside the user interface and the data it hands to the id
// dictionaries.
#pragma once

#include "app/shell/cmd_ids.h"

#include <vector>

namespace velmor {

// The HTTP task processor (the account subsystem's); nothing runs until it joins the program.
void StartTaskProcessor();
void StopTaskProcessor();
// The user periods of SelfPeriod.xml as the period dictionary takes them.
void UserCycles(std::vector<UserCycleSource>& cycles);
// The user's data loaded once after the login: watch lists and drawings.
void LoadUserData();

}  // namespace velmor
