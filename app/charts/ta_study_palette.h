// The palette slots a K-line pane paints with.
#pragma once

namespace ta_palette {
constexpr int kBackground = 1;   // ViewBackground
constexpr int kFrame = 4;        // ViewBorder
constexpr int kText = 9;         // Text
constexpr int kRise = 12;        // ValueUp
constexpr int kFall = 13;        // ValueDown
constexpr int kEqual = 14;       // ValueEqual
constexpr int kVolume = 18;
constexpr int kGrid = 22;        // AxisBorder
constexpr int kAxisText = 23;    // AxisValue
constexpr int kRising = 29;      // K-line up
constexpr int kFalling = 30;     // K-line down
constexpr int kFlat = 31;        // K-line unchanged
constexpr int kOverlay = 32;     // first overlay K-line; the next two follow
constexpr int kFirstOutput = 38; // outputs without a colour of their own: 20 slots from here
constexpr int kOutputSlots = 20;
}  // namespace ta_palette
