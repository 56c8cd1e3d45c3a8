// Hand-built bar series that show the stroke rules.
#pragma once

#include "tests/chan/chan_fixture.h"

namespace chan_test {

// A top on bar 4 and a bottom whose merged bar holds bars 7 and 8 with equal lows: two
// merged bars between them, extreme bars three apart (four when the bottom moves to bar 8);
// a provisional top on the last bar.
inline bar_set span_fixture() {
  return bars_of({{10.5, 9.5}, {11.5, 10.5}, {12.5, 11.5}, {13.5, 12.5}, {14.5, 13.5}, {13.5, 12.5}, {12.5, 11.5},
                  {11.5, 10.5}, {11.2, 10.5}, {12.5, 11.5}, {13.5, 12.5}, {14.5, 13.5}, {15.5, 14.5}});
}

// A top on bar 4 and a bottom on bar 8 whose right neighbour (bar 9) rises above the top: the
// bottom's zone reaches above the top, its merged bar does not (bar 9 overlaps bar 8: no gap).
// Bar 9 is a higher top, bar 13 a provisional bottom.
inline bar_set zone_fixture() {
  return bars_of({{10.5, 9.5}, {11.5, 10.5}, {12.5, 11.5}, {13.5, 12.5}, {14.5, 13.5}, {13.5, 12.5}, {12.5, 11.5},
                  {11.5, 10.5}, {10.5, 9.5}, {15, 10.4}, {14, 10.2}, {13, 10}, {12, 9}, {11.5, 8.5}});
}

// A bottom on bar 4, a top on bar 8 and a gap bar 9 that opens below the top and below that
// bottom: the top carries the gap mark and a virtual bottom stands on bar 9.
inline bar_set gap_fixture() {
  return bars_of({{14.5, 13.5}, {13.5, 12.5}, {12.5, 11.5}, {11.5, 10.5}, {10.5, 9.5}, {11.5, 10.5}, {12.5, 11.5},
                  {13.5, 12.5}, {14.5, 13.5}, {9, 8}, {10, 8.5}, {11, 9.5}, {12, 10.5}});
}

// As gap_fixture, but a small bottom (bar 7) stands between: the gap bar breaks below that
// bottom (so the top has the gap mark) but not below the confirmed bottom on bar 4.
inline bar_set gap_reverting_fixture() {
  return bars_of({{14.5, 13.5}, {13.5, 12.5}, {12.5, 11.5}, {11.5, 10.5}, {10.5, 9.5}, {11.5, 10.5}, {13, 12},
                  {12.5, 11.5}, {13.5, 12.5}, {14.5, 13.5}, {15.5, 14.5}, {11, 10}, {12, 10.5}, {13, 11.5}});
}

// A top on bar 5 (zone low 9.5), a decline whose lows pass 9.8, 9.6, 9.4 and a bottom on bar 12.
inline bar_set zone_break_fixture() {
  return bars_of({{9.0, 8.0}, {9.5, 8.5}, {10.0, 9.0}, {10.5, 9.2}, {11.0, 9.5}, {12.0, 10.5}, {11.5, 10.0},
                  {11.2, 9.8}, {11.0, 9.6}, {10.8, 9.4}, {10.6, 9.3}, {10.4, 9.2}, {10.2, 9.1}, {10.5, 9.3},
                  {10.8, 9.5}});
}

}  // namespace chan_test
