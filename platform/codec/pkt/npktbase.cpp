/*
 * Wraps the body bytes in a stream and leaves the field coding to the virtual _parse and _combine,
 * whose base versions read nothing and write nothing.
 */
#include "platform/codec/pkt/npktbase.h"

#include "base/binstream.h"

namespace qen::net::pkt {

bool npktbase::parse(const void* body, uint32_t len) {
    qen::binreader reader(body, len);
    return _parse(reader);
}

bool npktbase::combine(qen::binbuffer& out) {
    qen::binwriter writer;
    if (!_combine(writer)) return false;
    out = writer.to_binbuffer();
    return true;
}

bool npktbase::_parse(qen::binreader&) { return true; }

bool npktbase::_combine(qen::binwriter& writer) {
    writer.clear();
    return true;
}

}  // namespace qen::net::pkt
