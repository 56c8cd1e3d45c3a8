// The body encoding of the packets: every field in class order, little-endian, no
// padding. Texts and byte buffers carry their length, vectors their element count, record
// sets their image with its length. Every length and count read from a body is checked
// against the bytes that remain before anything is allocated.
#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "base/binbuffer.h"
#include "base/binstream.h"
#include "base/recordset.h"
#include "base/symbol_info.h"
#include "base/xdate.h"
#include "platform/codec/pkt/date_range.h"
#include "platform/codec/pkt/svr_info.h"

namespace qen::net::pkt::body {

// Numbers, dates and times: their stream encoding.
template <class T>
concept plain = std::is_arithmetic_v<T> && !std::is_same_v<T, bool>;

template <plain T>
bool put(qen::binwriter& w, T v) { return w.write(v); }
template <plain T>
bool get(qen::binreader& r, T& v) { return r.read(v); }

inline bool put(qen::binwriter& w, bool v) { return w.write(static_cast<uint8_t>(v ? 1 : 0)); }
bool get(qen::binreader& r, bool& v);

inline bool put(qen::binwriter& w, const qen::xdate& v) { return w.write(v); }
inline bool get(qen::binreader& r, qen::xdate& v) { return r.read(v); }
inline bool put(qen::binwriter& w, const qen::xtime& v) { return w.write(v); }
inline bool get(qen::binreader& r, qen::xtime& v) { return r.read(v); }

// 8-bit text: its length (one byte up to 254, else 255 and 32 bits), then the characters.
inline bool put(qen::binwriter& w, const std::string& v) { return w.write(v); }
bool get(qen::binreader& r, std::string& v);

// Byte buffer: 32-bit size, then the bytes.
inline bool put(qen::binwriter& w, const qen::binbuffer& v) { return w.write(v); }
bool get(qen::binreader& r, qen::binbuffer& v);

// Record set: 32-bit image length (0 for a set without records' image), then the image:
// header, descriptors, extra head and the counted records, without spare capacity.
bool put(qen::binwriter& w, const qen::rs::recordset& v);
bool get(qen::binreader& r, qen::rs::recordset& v);

bool put(qen::binwriter& w, const symbol_info& v);
bool get(qen::binreader& r, symbol_info& v);
bool put(qen::binwriter& w, const date_range_t& v);
bool get(qen::binreader& r, date_range_t& v);
bool put(qen::binwriter& w, const svr_info_t& v);
bool get(qen::binreader& r, svr_info_t& v);

// The fewest bytes one element can take, to bound a count before reserving room for it.
template <class T>
constexpr uint32_t min_size() {
    if constexpr (std::is_same_v<T, bool>) return 1;
    else if constexpr (plain<T>) return sizeof(T);
    else if constexpr (std::is_same_v<T, std::string>) return 1;
    else if constexpr (std::is_same_v<T, symbol_info>) return 2;
    else if constexpr (std::is_same_v<T, svr_info_t>) return 2 + 1 + 4 + 4 + 4;
    else static_assert(sizeof(T) == 0, "no body encoding for this element type");
}

// Vector: 32-bit element count, then the elements.
template <class T>
bool put(qen::binwriter& w, const std::vector<T>& v) {
    if (v.size() > UINT32_MAX) return false;
    if (!w.write(static_cast<uint32_t>(v.size()))) return false;
    for (const T& e : v)
        if (!put(w, e)) return false;
    return true;
}

template <class T>
bool get(qen::binreader& r, std::vector<T>& v) {
    uint32_t n = 0;
    if (!r.read(n)) return false;
    if (static_cast<uint64_t>(n) * min_size<T>() > r.unread_size()) return false;
    v.clear();
    v.resize(n);
    for (T& e : v)
        if (!get(r, e)) return false;
    return true;
}

template <class... F>
bool put_fields(qen::binwriter& w, const std::tuple<F&...>& fields) {
    return std::apply([&w](auto&... f) { return (put(w, f) && ...); }, fields);
}

// All fields, and nothing left over: a longer body is not this packet's.
template <class... F>
bool get_fields(qen::binreader& r, const std::tuple<F&...>& fields) {
    const bool all = std::apply([&r](auto&... f) { return (get(r, f) && ...); }, fields);
    return all && !r.overflow() && r.unread_size() == 0;
}

}  // namespace qen::net::pkt::body
