#include "app/charts/fibonacci_offset.h"

namespace {

// The state counts 0, 1, 2 through the start of the sequence; -1 stands for 2 once the
// previous term is known, and from then on the state is the last term given.
int g_state = 0;
int g_previous = 0;

}  // namespace

int NextFibonacciOffset() {
    switch (g_state) {
    case 0:
        g_state = 1;
        return 0;
    case 1:
        g_state = 2;
        return 1;
    case 2:
        g_previous = 1;
        g_state = -1;
        return 2;
    default: {
        const int current = g_state == -1 ? 2 : g_state;
        const int next = current + g_previous;
        g_previous = current;
        g_state = next;
        return next;
    }
    }
}

void ResetFibonacciOffset() {
    g_state = 0;
    g_previous = 0;
}
