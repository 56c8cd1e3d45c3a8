// A run of colours from one colour to another in a number of steps, optionally running back
// (mirror) on every second pass.
#pragma once

#include "platform/win/wintypes.h"

class XColorRamp {
public:
    // Steps 0 makes an unbounded ramp; a negative count is taken as one step.
    void Init(COLORREF from, COLORREF to, int steps, bool mirror);
    COLORREF ColorAt(int i) const;
    // The colour at the counter, then the counter moves on (Init sets it to 0).
    COLORREF Next() { return ColorAt(m_counter++); }

private:
    static constexpr int kUnbounded = 2147483647;

    COLORREF m_from = 0;
    COLORREF m_to = 0;
    int m_steps = 1;
    float m_inc[3] = {};  // red, green, blue
    int m_counter = 0;
    bool m_mirror = false;
};
