/*
 * Moves single body fields between packet members and the byte stream. Every overload returns
 * false on failure, and the && chains stop at the first field that fails, so a put and its get
 * must name the same fields in the same order. Plain values go straight to the stream, while
 * record sets are checked here.
 */
#include "platform/codec/pkt/body_codec.h"

#include <cstring>


namespace qen::net::pkt::body {

bool get(qen::binreader& r, bool& v) {
    uint8_t b = 0;
    // Only 0 and 1 are accepted; a byte such as 2 fails the decode and leaves v unchanged.
    if (!r.read(b) || b > 1) return false;
    v = b == 1;
    return true;
}

bool get(qen::binreader& r, std::string& v) { return r.read(v); }

bool get(qen::binreader& r, qen::binbuffer& v) { return r.read(v); }

bool put(qen::binwriter& w, const qen::rs::recordset& v) {
    const int len = v.get_data_lenght();
    const qen::binbuffer image = v.get_data();
    // A set with no image, or with a buffer shorter than its stated length, goes out as a bare
    // zero length, which get turns into a default set.
    if (len <= 0 || image.size() < static_cast<uint32_t>(len)) return w.write(uint32_t{0});
    return w.write(static_cast<uint32_t>(len)) && w.write(image.data(), static_cast<uint32_t>(len));
}

bool get(qen::binreader& r, qen::rs::recordset& v) {
    uint32_t len = 0;
    if (!r.read(len)) return false;
    if (len == 0) {
        v = qen::rs::recordset();
        return true;
    }
    const unsigned char* bytes = r.read_buffer(len);
    if (bytes == nullptr || !qen::rs::image_is_sound(bytes, len)) return false;
    qen::binbuffer block(len);
    // The memcpy below writes len bytes, so the block must have exactly that size.
    if (block.size() != len) return false;
    std::memcpy(block.data(), bytes, len);
    qen::rs::recordset image(block);
    // Exactly the counted records: trailing bytes are not part of a record set's image.
    if (image.get_data_lenght() != static_cast<int>(len)) return false;
    v = image;
    return true;
}

bool put(qen::binwriter& w, const symbol_info& v) { return w.write(v.market) && w.write(v.code); }
bool get(qen::binreader& r, symbol_info& v) { return r.read(v.market) && r.read(v.code); }

bool put(qen::binwriter& w, const date_range_t& v) {
    return w.write(v.begin) && w.write(v.end) && w.write(v.count);
}
bool get(qen::binreader& r, date_range_t& v) {
    return r.read(v.begin) && r.read(v.end) && r.read(v.count);
}

bool put(qen::binwriter& w, const svr_info_t& v) {
    return w.write(v.kind) && w.write(v.host) && w.write(v.port) && w.write(v.load) &&
           put(w, v.levels);
}
bool get(qen::binreader& r, svr_info_t& v) {
    return r.read(v.kind) && r.read(v.host) && r.read(v.port) && r.read(v.load) &&
           get(r, v.levels);
}

}  // namespace qen::net::pkt::body
