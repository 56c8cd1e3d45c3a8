// The program's singletons, asked for in their fixed order during static initialisation so that
// every one exists before the start-up runs; at exit they go in the reverse order.
#pragma once

#include <string>
#include <vector>

namespace velmor {

// Asks for every singleton in order (the first call builds them); answers the class names in
// the order they were asked for.
const std::vector<std::string>& BuildStartupObjects();

}  // namespace velmor
