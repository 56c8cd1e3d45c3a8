// The bar offsets of Fibonacci lines, handed out one at a time: 0, 1, 2, 3, 5, 8, 13 ... The
// sequence is process-wide; its one user resets it after every build, so that each build starts
// at 0. GUI thread only.
#pragma once

int NextFibonacciOffset();
void ResetFibonacciOffset();
