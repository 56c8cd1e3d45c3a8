// The matrix views as the view factory makes them, registered at start-up.
#pragma once

// Types 35 (K-line matrix), 36 (matrix list), 37 (matrix tabbed view) and 48 (multi-indicator
// matrix).
void RegisterMatrixViews();
