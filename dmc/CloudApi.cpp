/*
 * Passes queries for cloud values and index counts to the shared dmc_QM, which does the lookup.
 * Each kind can be read as the latest entry, as a history limited by a count, or as a history from
 * a start date. The result codes come back unchanged.
 */
#include "dmc/CloudApi.h"

#include "dmc/dmc_QM.h"

namespace {

dmc_QM& qm()
{
    return dmc_QM::get_mutable_instance();
}

// No output to fill is a request left unfilled.
constexpr dmresult_t no_output = 100;

}  // namespace

dmresult_t CloudApi::GetLatestValue(const symbol_info& symbol, const std::string& name, uint16_t type,
                                    dmvalue_t* out)
{
    // The null test comes before the dereference, so a null `out` never reaches the module and the
    // caller gets 100.
    return out ? qm().get_latest_value(symbol, name, type, *out) : no_output;
}

dmresult_t CloudApi::GetValueHistory(const symbol_info& symbol, const std::string& name, uint16_t type,
                                     qen::block<dmvalue_t>& out, uint32_t count)
{
    return qm().get_value_history(symbol, name, type, out, count);
}

dmresult_t CloudApi::GetValueHistoryByDate(const symbol_info& symbol, const std::string& name, uint16_t type,
                                           qen::block<dmvalue_t>& out, const qen::xdate& start)
{
    // The module takes the plain date value, so the xdate is unwrapped here.
    return qm().get_value_history_by_date(symbol, name, type, out, start.get_date());
}

dmresult_t CloudApi::GetLatestIndexCount(const symbol_info& symbol, const std::string& name, uint16_t type,
                                         dmindexcount_t* out)
{
    // Null is handled as in GetLatestValue.
    return out ? qm().get_latest_indexcount(symbol, name, type, *out) : no_output;
}

dmresult_t CloudApi::GetIndexCountHistory(const symbol_info& symbol, const std::string& name, uint16_t type,
                                          qen::block<dmindexcount_t>& out, uint32_t count)
{
    return qm().get_indexcount_history(symbol, name, type, out, count);
}

dmresult_t CloudApi::GetIndexCountHistoryByDate(const symbol_info& symbol, const std::string& name, uint16_t type,
                                                qen::block<dmindexcount_t>& out, const qen::xdate& start)
{
    return qm().get_indexcount_history_by_date(symbol, name, type, out, start.get_date());
}
