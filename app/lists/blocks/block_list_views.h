// The block, composite and related-symbol views as the view factory makes them, registered at
// start-up.
#pragma once

// Types 23 (block index list), 24 (block member list), 43 (related symbols) and 47 (composites).
void RegisterBlockListViews();
