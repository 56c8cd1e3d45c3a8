// Counts the heap allocations of a benchmark program: link allocation_counter.cpp into it,
// read the counts before and after the work measured.
#pragma once

long allocation_count();
// Bytes handed out by operator new so far (the allocator's usable size of each block).
long long allocated_bytes();
// Bytes held by live operator new blocks now, and the most held since the last reset.
long long live_bytes();
long long peak_live_bytes();
void reset_peak_live_bytes();
