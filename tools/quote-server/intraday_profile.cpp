#include "tools/quote-server/intraday_profile.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>
#include <utility>

namespace quote_server {

namespace {

// The rush after the open fades over some fifteen minutes of a four-hour day, the one before
// the close builds over some twenty; between them the day runs at a little below its mean.
constexpr double base = 0.75, opening_rush = 2.2, opening_fade = 0.06, closing_rush = 1.0, closing_build = 0.08;

}  // namespace

std::vector<double> minute_weights(const std::vector<trading_minute>& minutes, double closing_match)
{
    std::vector<double> weights(minutes.size(), 0.0);
    size_t continuous = 0;
    for (const trading_minute& m : minutes)
        continuous += m.continuous ? 1 : 0;
    if (continuous == 0)
        return weights;
    // The place of a continuous minute among them, from 0 at the open to 1 at the close.
    double sum = 0;
    size_t k = 0;
    for (size_t i = 0; i < minutes.size(); ++i) {
        if (!minutes[i].continuous)
            continue;
        const double t = (static_cast<double>(k++) + 0.5) / static_cast<double>(continuous);
        weights[i] = base + opening_rush * std::exp(-t / opening_fade) + closing_rush * std::exp(-(1 - t) / closing_build);
        sum += weights[i];
    }
    const double mean = sum / static_cast<double>(continuous);
    for (size_t i = 0; i < minutes.size(); ++i)
        weights[i] = minutes[i].continuous ? weights[i] / mean : 0;
    if (!minutes.back().continuous)
        weights.back() = closing_match;
    return weights;
}

std::shared_ptr<const std::vector<double>> shared_minute_weights(const std::vector<trading_minute>& minutes,
                                                                 double closing_match)
{
    // A handful of session layouts (the stock markets', the futures' day and night sessions).
    using key = std::pair<double, std::vector<uint64_t>>;
    static std::mutex lock;
    static std::map<key, std::shared_ptr<const std::vector<double>>> kept;
    key k{closing_match, {}};
    k.second.reserve(minutes.size());
    for (const trading_minute& m : minutes)
        k.second.push_back(uint64_t{m.start} << 1 | (m.continuous ? 1 : 0));
    std::lock_guard guard(lock);
    auto& weights = kept[std::move(k)];
    if (!weights)
        weights = std::make_shared<const std::vector<double>>(minute_weights(minutes, closing_match));
    return weights;
}

}  // namespace quote_server
