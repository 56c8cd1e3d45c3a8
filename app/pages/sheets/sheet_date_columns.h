// The date columns of the matrix and ranking sheets: the columns after the fixed ones carry one
// date each, in column order, from a copied list.
#pragma once

#include "base/xdate.h"

#include <vector>

class SheetDateColumns {
public:
    void SetDates(const std::vector<qen::xdatetime>& dates) { m_dates = dates; }
    const std::vector<qen::xdatetime>& Dates() const { return m_dates; }
    // The date of the column; null for a fixed column or one beyond the list.
    const qen::xdatetime* DateOf(int column, int fixed_columns) const {
        const int k = column - fixed_columns;
        return k >= 0 && k < static_cast<int>(m_dates.size()) ? &m_dates[static_cast<size_t>(k)] : nullptr;
    }

private:
    std::vector<qen::xdatetime> m_dates;
};
