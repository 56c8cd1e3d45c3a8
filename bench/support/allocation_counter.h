// Counts the heap allocations of a benchmark program: link allocation_counter.cpp into it,
// read the count before and after the work measured.
#pragma once

long allocation_count();
