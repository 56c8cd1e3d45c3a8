/*
 * Keeps one process-wide map of figures behind one mutex: Publish replaces the whole map under the
 * lock and Find copies a value out under it, so no lookup meets a half-replaced run.
 */
#include "data/phase_stat_store.h"

#include <mutex>

namespace phase_stat {

namespace {

std::mutex& lock()
{
    static std::mutex m;
    return m;
}

Figures& store()
{
    static Figures figures;
    return figures;
}

}  // namespace

void Publish(Figures figures)
{
    std::lock_guard guard(lock());
    store() = std::move(figures);
}

bool Find(const symbol_info& symbol, uint16_t item, double& value)
{
    std::lock_guard guard(lock());
    const auto at = store().find({symbol, item});
    if (at == store().end()) return false;
    value = at->second;
    return true;
}

}  // namespace phase_stat
