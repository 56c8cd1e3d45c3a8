/*
 * Turns an index's day bars into counts of its members for each day. The move from the previous
 * close gives the share of members that rise, from which the rising and falling counts are cut.
 * Past shares are kept for the averages, so the bars must come oldest first. One generator serves
 * all draws in turn: adding or dropping a draw changes the values drawn after it.
 */
#include "tools/quote-server/index_analysis.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/quote-server/seeded_random.h"

namespace quote_server {

namespace {

// A share of the members, kept away from none and all so that every part has members.
double bounded_share(double share) { return std::clamp(share, 0.03, 0.97); }

double part(double count, double share) { return std::round(count * share); }

}  // namespace

std::vector<index_analysis_day> index_analysis_days(uint64_t seed, const symbol_info& index,
                                                    const std::vector<bar_values>& bars)
{
    seeded_random random(seed, "breadth" + std::to_string(index.market) + index.code);
    // The items are 16-bit counts: a member count well inside them.
    const double members = 400 + random.below(2600);
    std::vector<double> up_shares;
    std::vector<index_analysis_day> days;
    days.reserve(bars.size());
    up_shares.reserve(bars.size());
    for (size_t i = 0; i < bars.size(); ++i) {
        const double base = i > 0 ? bars[i - 1].close : bars[i].open;
        const double change = base > 0 ? (bars[i].close - base) / base : 0;
        // A 2% rise gives 0.5 + 0.02 * 12 = 0.74 before the noise; a 4% rise gives 0.98, which is
        // held at 0.97.
        const double share = bounded_share(0.5 + change * 12 + random.between(-0.08, 0.08));
        up_shares.push_back(share);
        const double up = part(members, share);
        const double down = members - up;

        index_analysis_day d{};
        auto at = [&d](int item) -> double& { return d[static_cast<size_t>(item - 7000)]; };
        at(7000) = up;
        at(7001) = down;
        // One part of each split is rounded and the other is what remains, so the two add up
        // exactly: 260 falling members make 104 and 156.
        at(7002) = part(down, 0.4);
        at(7005) = down - at(7002);
        at(7003) = part(up, 0.6);
        at(7004) = up - at(7003);
        at(7006) = part(up, random.between(0, 0.05));
        at(7007) = part(down, random.between(0, 0.05));
        at(7008) = part(up, random.between(0, 0.1));
        at(7009) = part(down, random.between(0, 0.1));
        for (int item = 7010; item <= 7017; ++item)
            at(item) = part(members, random.between(0, 0.3));
        at(7018) = part(members, bounded_share(share + random.between(-0.1, 0.1)));
        at(7019) = members - at(7018);
        at(7020) = members;
        const size_t windows[] = {5, 10, 20, 60};
        for (int k = 0; k < 4; ++k) {
            // Today's share is already in the list, so n is at least 1. On the third day all four
            // windows average the same three shares.
            const size_t n = std::min(windows[k], up_shares.size());
            double sum = 0;
            for (size_t j = up_shares.size() - n; j < up_shares.size(); ++j)
                sum += up_shares[j];
            at(7021 + k) = part(members, sum / static_cast<double>(n));
        }
        days.push_back(d);
    }
    return days;
}

}  // namespace quote_server
