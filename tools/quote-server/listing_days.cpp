/*
 * Settles a listing's opening rule by its kind and market first, then by code prefix, which picks
 * the start date that its listing date is compared with.
 */
#include "tools/quote-server/listing_days.h"

namespace quote_server {

first_days_rule first_days_of(const listed_security& s)
{
    if (s.kind != security_kind::a_share || s.listed.isempty())
        return {};
    if (s.market == 0x0A)
        return {1, no_daily_limit};
    const bool science = s.code.starts_with("688") || s.code.starts_with("689");
    const bool growth = s.code.starts_with("300") || s.code.starts_with("301");
    const qen::xdate registered = science  ? qen::xdate(2019, 7, 22)
                                  : growth ? qen::xdate(2020, 8, 24)
                                           : qen::xdate(2023, 4, 10);
    // A listing on the start date itself already gets the five days.
    if (s.listed >= registered)
        return {5, no_daily_limit};
    return {1, 0.44};
}

}  // namespace quote_server
