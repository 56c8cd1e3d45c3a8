/*
 * Packs a symbol and what identifies its alert into a binary buffer and takes the CRC-64 of the
 * bytes. AlertKey does so for a single condition and ComboKey for a named combination, both
 * beginning with the same symbol bytes. The order and width of the writes are part of the key:
 * changing either gives different keys for unchanged alerts.
 */
#include "app/alerts/alert_key.h"

#include "app/alerts/tas_memory.h"
#include "app/alerts/tas_ta_study.h"
#include "base/binstream.h"
#include "base/crc.h"

namespace {

void WriteSymbol(qen::binwriter& w, const symbol_info& symbol)
{
    w.write(symbol.market);
    w.write(symbol.code);
}

uint64_t Checksum(const qen::binwriter& w) { return qen::crc64(0, w.buffer(), w.len()); }

}  // namespace

uint64_t AlertKey(const symbol_info& symbol, const TAS_Study& condition)
{
    qen::binwriter w(128);
    WriteSymbol(w, symbol);
    w.write(static_cast<uint32_t>(condition.GetType()));
    w.write(condition.GetName());
    w.write(condition.Describe());
    // The description rounds its numbers: the exact values follow it.
    if (const auto* quote = dynamic_cast<const TAS_Memory*>(&condition)) {
        w.write(quote->GetItem());
        w.write(quote->GetOp());
        w.write(quote->GetValue());
    } else if (const auto* formula = dynamic_cast<const TAS_TAStudy*>(&condition)) {
        w.write(formula->GetHisType());
        // The casts fix the width at 32 bits, so the bytes do not depend on the getters' return
        // types.
        w.write(static_cast<int32_t>(formula->GetDays()));
        w.write(static_cast<int32_t>(formula->GetCalcType()));
        w.write(static_cast<uint32_t>(formula->GetParams().size()));
        for (const double p : formula->GetParams()) w.write(p);
    }
    return Checksum(w);
}

uint64_t ComboKey(const symbol_info& symbol, const std::string& combo)
{
    qen::binwriter w(64);
    WriteSymbol(w, symbol);
    w.write(combo);
    return Checksum(w);
}
