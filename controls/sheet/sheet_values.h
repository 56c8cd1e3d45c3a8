// Small value helpers shared by the sheet's header, rows and window.
#pragma once

#include <algorithm>
#include <vector>

namespace sheet_values {
// Stores a value that differs from the stored one: 1, else 0 (the setters' rule).
template <class T, class U> int store_changed(T& field, const U& value) {
    if (field == value) return 0;
    field = value;
    return 1;
}

// Takes the entry at `from` out and puts it at `to`; the entries between move one place toward
// `from`. Both must be inside the vector.
template <class T> void move_entry(std::vector<T>& v, int from, int to) {
    const auto first = v.begin();
    if (from < to) std::rotate(first + from, first + from + 1, first + to + 1);
    else if (to < from) std::rotate(first + to, first + from, first + from + 1);
}
}  // namespace sheet_values
