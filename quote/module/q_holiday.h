// The holiday calendar of one region ("CN" or "US"): the dates of the holiday list whose region
// is its own.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "base/lock.h"
#include "base/xdate.h"
#include "quote/module/q_types.h"

class q_holiday {
public:
    explicit q_holiday(std::string region) : m_region(std::move(region)) {}

    const std::string& region() const { return m_region; }
    void set_holidays(const std::vector<holiday_t>& holidays);
    // A listed date; with check_weekend also every Saturday and Sunday.
    bool is_holiday(const qen::xdate& date, bool check_weekend) const;

private:
    const std::string m_region;
    mutable qen::lock::spin_lock m_lock;
    std::set<qen::xdate> m_dates;
};
