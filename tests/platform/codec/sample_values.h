// Non-trivial values for every field kind of a packet body, and field-wise comparison.
#pragma once

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "base/binbuffer.h"
#include "base/recordset.h"
#include "base/symbol_info.h"
#include "base/xdate.h"
#include "platform/codec/dm_rec_info.h"
#include "platform/codec/pkt/date_range.h"
#include "platform/codec/pkt/svr_info.h"

namespace sample {

// A small record set: a date, a price and a name over `records` records.
inline qen::rs::recordset records(uint32_t records, int seed) {
    dm_rec_info info;
    // This order fixes the field indexes 0, 1 and 2 used in the loop below.
    info.append({102, 103, 3});
    qen::rs::recordset rs(info.fieldinfo_count(), info.get_fieldinfo(), records);
    rs.set_reccount(records);
    for (uint32_t i = 0; i < records; ++i) {
        // The date is counted up as a plain number, so it stays a calendar date for at most 31
        // records.
        rs.get_field(static_cast<int>(i), 0).set(qen::xdate(20240301 + i));
        rs.get_field(static_cast<int>(i), 1).set(10.5f + seed + static_cast<float>(i));
        rs.get_field(static_cast<int>(i), 2).set(std::string("\xE7\xEA\xE1\xB0\xD2\xF8\xD0\xD0"));
    }
    return rs;
}

// Neighbouring bytes differ by 7 and wrap at 256: seed 3 gives 3, 10, 17, and at index 40 the sum
// 283 is stored as 27.
inline qen::binbuffer bytes(uint32_t n, int seed) {
    qen::binbuffer b(n);
    for (uint32_t i = 0; i < n; ++i) b.data()[i] = static_cast<unsigned char>(seed + i * 7);
    return b;
}

// Fills one field from a seed that differs per field, so that a swap of two fields shows.
template <class T>
void fill(T& v, int seed) {
    if constexpr (std::is_floating_point_v<T>) {
        // The quarter is exact in binary and shows up a value that passed through an integer on
        // its way.
        v = static_cast<T>(seed) + 0.25f;
    } else if constexpr (std::is_integral_v<T>) {
        // Adds the seed to each byte of the pattern: seed 1 gives 0x5B throughout, and a narrower
        // type keeps the low bytes. Up to seed 165 no byte carries into the next.
        v = static_cast<T>(0x5A5A5A5A5A5A5A5AULL + static_cast<unsigned>(seed) * 0x01010101ULL);
    } else if constexpr (std::is_same_v<T, qen::xdate>) {
        v = qen::xdate(20240101 + seed);
    } else if constexpr (std::is_same_v<T, qen::xtime>) {
        v = qen::xtime(93000 + seed);
    } else if constexpr (std::is_same_v<T, std::string>) {
        // GBK text, long enough for the 255-byte length form on every third field.
        v = std::string(seed % 3 == 0 ? 300 : 6, static_cast<char>('a' + seed % 26)) + "\xD6\xD0\xCE\xC4";
    } else if constexpr (std::is_same_v<T, qen::binbuffer>) {
        v = bytes(24 + seed, seed);
    } else if constexpr (std::is_same_v<T, qen::rs::recordset>) {
        // Between 3 and 6 records, so the size varies with the seed too; seed 5 gives 4.
        v = records(3 + seed % 4, seed);
    } else if constexpr (std::is_same_v<T, symbol_info>) {
        v = symbol_info{static_cast<uint8_t>(seed + 1), "60000" + std::to_string(seed)};
    } else if constexpr (std::is_same_v<T, date_range_t>) {
        v = date_range_t{qen::xdate(20230102), qen::xdate(20240102 + seed), 240 + seed};
    } else if constexpr (std::is_same_v<T, svr_info_t>) {
        v = svr_info_t{0x85, "127.0.0." + std::to_string(seed), 7700u + seed, 0.5f, {1, 2}};
    } else {
        // Any type not named above must be a container with clear, emplace_back and back. Its
        // three elements take seed, seed + 1 and seed + 2, and nested containers recurse.
        v.clear();
        for (int i = 0; i < 3; ++i) {
            v.emplace_back();
            fill(v.back(), seed + i);
        }
    }
}

template <class T>
bool same(const T& a, const T& b) {
    if constexpr (std::is_same_v<T, qen::binbuffer>) {
        // The size test keeps memcmp away from the possibly null pointer of an empty buffer.
        return a.size() == b.size() && (a.size() == 0 || std::memcmp(a.data(), b.data(), a.size()) == 0);
    } else if constexpr (std::is_same_v<T, qen::rs::recordset>) {
        const int n = a.get_data_lenght();
        return n == b.get_data_lenght() &&
               (n == 0 || std::memcmp(a.get_data().data(), b.get_data().data(), n) == 0);
    } else if constexpr (std::is_same_v<T, qen::xdate> || std::is_same_v<T, qen::xtime>) {
        return a == b;
    } else if constexpr (requires { a.size(); a[0]; } && !std::is_same_v<T, std::string>) {
        // Containers are compared element by element through same, so buffers and record sets
        // inside them are compared by content as well.
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!same(a[i], b[i])) return false;
        return true;
    } else {
        return a == b;
    }
}

template <class... F>
void fill_fields(const std::tuple<F&...>& fields) {
    int seed = 1;
    // The tuple holds references, so this writes into the caller's object. The comma fold runs
    // left to right: the first field gets seed 1, the second 2, and filling two objects of one
    // type gives equal values.
    std::apply([&seed](auto&... f) { (fill(f, seed++), ...); }, fields);
}

template <class... F>
bool same_fields(const std::tuple<F&...>& a, const std::tuple<F&...>& b) {
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
        // Stops at the first pair that differs; an empty tuple counts as equal.
        return (same(std::get<I>(a), std::get<I>(b)) && ...);
    }(std::index_sequence_for<F...>{});
}

}  // namespace sample
