/*
 * Computes colours along a linear blend, one channel at a time. Init derives a per-channel
 * increment from the two end colours, and ColorAt scales it by the position, so colours can be
 * asked for in any order and only Next depends on the counter.
 */
#include "app/charts/chart_color_ramp.h"

#include <cstdlib>

namespace {

int Channel(COLORREF c, int k) { return static_cast<int>((c >> (8 * k)) & 0xFF); }

COLORREF FromChannels(const int v[3]) {
    return static_cast<COLORREF>(v[0] & 0xFF) | (static_cast<COLORREF>(v[1] & 0xFF) << 8) |
           (static_cast<COLORREF>(v[2] & 0xFF) << 16);
}

}  // namespace

void XColorRamp::Init(COLORREF from, COLORREF to, int steps, bool mirror) {
    m_from = from;
    m_to = to;
    m_mirror = mirror;
    // The increments divide by the stored count: 0 (unbounded) is stored as the largest int, and
    // a negative count would make a cycle of length 0 in ColorAt.
    m_steps = steps == 0 ? kUnbounded : (steps < 1 ? 1 : steps);
    for (int k = 0; k < 3; ++k)
        m_inc[k] = static_cast<float>(Channel(to, k) - Channel(from, k)) / static_cast<float>(m_steps);
    m_counter = 0;
}

COLORREF XColorRamp::ColorAt(int i) const {
    int v[3];
    if (m_steps == kUnbounded) {
        for (int k = 0; k < 3; ++k) {
            int c = Channel(m_from, k) + static_cast<int>(static_cast<float>(i) * m_inc[k]);
            if (m_mirror) {
                // Folds the channel into 0 to 255 so that it bounces at the ends: 300 lies in the
                // odd block 1 and becomes 255 - 44 = 211.
                c = std::abs(c);
                c = (c / 256) % 2 ? 255 - c % 256 : c % 256;
            }
            v[k] = c;
        }
        return FromChannels(v);
    }
    // A pass has m_steps + 1 colours, both ends included. With 4 steps from 0 to 100, i = 0 to 4
    // gives 0, 25, 50, 75, 100; i = 5 starts the next pass, at 100 when mirrored and at 0
    // otherwise.
    const int cycle = i / (m_steps + 1);
    const int step = i % (m_steps + 1);
    const bool back = m_mirror && cycle % 2 != 0;
    for (int k = 0; k < 3; ++k) {
        const int offset = static_cast<int>(static_cast<float>(step) * m_inc[k]);
        v[k] = back ? Channel(m_to, k) - offset : Channel(m_from, k) + offset;
    }
    return FromChannels(v);
}
