/*
 * Runs one table of date searches over the same four sorted dates, held first in a recordset in
 * memory and then in a record file. Both searchers are used through their common base, so they
 * must agree on every bound, including keys outside the range.
 */
#include "base/bsearch.h"

#include <gtest/gtest.h>

#include "tests/support/temp_folder.h"

using qen::xdate;

namespace {

// The date is the second field, so a search that ignored its column argument would compare times
// instead.
const qen::rs::rs_fieldinfo_t kFields[] = {{101, qen::rs::RS_TIME, 0, 4}, {102, qen::rs::RS_DATE, 4, 4}};
const std::uint32_t kDates[] = {20240102, 20240103, 20240103, 20240105};

struct Case {
    std::uint32_t date;
    bool lower;
    // Lower gives the first index whose date is not below the key, upper the first whose date is
    // above it. For 20240103 these are 1 and 3; for the absent 20240104 both are 3; past the last
    // date both are 4, the record count.
    int expected;
};
const Case kCases[] = {
    {20240103, true, 1}, {20240103, false, 3}, {20240104, true, 3}, {20240104, false, 3},
    {20240101, true, 0}, {20240101, false, 0}, {20240102, false, 1}, {20240105, true, 3},
    {20240106, true, 4}, {20240106, false, 4}, {20240105, false, 4},
};

void expect_cases(qen::bsearch_objs<xdate>& search) {
    for (const Case& c : kCases) {
        EXPECT_EQ(search.search(xdate(c.date), c.lower), c.expected) << c.date << (c.lower ? " lower" : " upper");
    }
}

}  // namespace

TEST(BSearch, FindsDateBoundsInARecordSet) {
    qen::rs::recordset bars(2, kFields, 4);
    ASSERT_TRUE(bars.append(4));
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(bars.get_field(i, 1).set(xdate(kDates[i])));
    qen::bsearch_recordset<xdate> by_date(bars, 1);
    expect_cases(by_date);

    // Keys that cannot be read: not less in a lower-bound search, not greater in an upper one.
    qen::bsearch_recordset<xdate> no_field(bars, -1);
    EXPECT_EQ(no_field.search(xdate(20240103), true), 0);
    EXPECT_EQ(no_field.search(xdate(20240103), false), 4);
}

TEST(BSearch, FindsDateBoundsInARecordSetFile) {
    temp_folder tmp;
    const std::string path = tmp / "bars.dat";
    qen::rs::rsfile file;
    ASSERT_TRUE(file.create(path.c_str(), 2, kFields));
    for (std::uint32_t date : kDates) {
        // The field is set between begin_append and flush, so each date is stored as a record of
        // its own, in sorted order.
        file.begin_append();
        ASSERT_TRUE(file.get_field(1).set(xdate(date)));
        ASSERT_TRUE(file.flush());
    }
    qen::bsearch_rsfile<xdate> by_date(file, 1);
    expect_cases(by_date);
}
