// A futures contract's open interest through its day, as a function of the lots traded so far.
// Each trade opens or closes positions on either side; the day drifts by a share of its
// volume and swings on top of that, both on a long course and from trade to trade. The course
// never moves faster than the volume (a trade of n lots changes the interest by at most n), so
// every trade's change and nature are possible ones, and the snapshot's open interest at any
// volume is the sum of the changes of the trades before it.
#pragma once

namespace quote_server {

struct interest_course {
    double before = 0;      // the day before's open interest
    double share = 0;       // the net share of the lots traded that opens (above 0) or closes
    double lot = 1;         // the volume unit: the interest moves by whole lots
    double phase = 0;       // where the swings start, in radians
    double long_swing = 1;  // the long swing's length in lots (a few of them a day)

    // The open interest once `volume` of the day has traded.
    double after(double volume) const;
};

}  // namespace quote_server
