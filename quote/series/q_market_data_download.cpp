// Whole files exchanged by kind: the client describes its copy (size and CRC-64), the server
// answers from its in-memory copy, and the client writes what it receives under the name of
// the kind, then reloads what the file feeds.
#include <cstdio>

#include "base/crc.h"
#include "base/replace_file.h"
#include "platform/codec/pkt/packets.h"
#include "quote/module/q_market.h"
#include "quote/module/q_module.h"
#include "quote/series/q_market_data.h"
#include "quote/series/q_whole_file.h"

namespace {

constexpr dmresult_t kind_not_handled = 107;
constexpr uint8_t compare_copy = 3;
constexpr uint8_t content_follows = 0;
constexpr uint8_t copy_current = 1;
constexpr uint8_t no_file = 17;

// The kinds a client asks for and writes.
bool client_kind(uint16_t kind)
{
    // A server also keeps copies of the config and ta_his_symbols files, but this side neither
    // requests nor stores them.
    return kind == q_file_kind::xdr || kind == q_file_kind::shr_stru || kind == q_file_kind::shareholders ||
           kind == q_file_kind::qua_fin;
}

std::string with_market(const char* format, uint8_t market)
{
    char name[64];
    // The market number fills the %02X in the format: market 10 gives "ShrStru_0A.rs".
    std::snprintf(name, sizeof name, format, market);
    return name;
}

}  // namespace

std::string q_market_data::file_name(uint16_t kind) const
{
    const uint8_t id = m_market->get_id();
    switch (kind) {
    case q_file_kind::xdr: return "stock.xdr";
    case q_file_kind::shr_stru: return with_market("ShrStru_%02X.rs", id);
    case q_file_kind::config: return with_market("Config_%02X.xml", id);
    case q_file_kind::ta_his_symbols: return with_market("TAHisSymbol_%02X.xml", id);
    case q_file_kind::shareholders: return with_market("StkHolder_%02X.bin", id);
    case q_file_kind::qua_fin: return with_market("Qua_Fin_%02X.rs", id);
    default: return std::string();
    }
}

q_file_cache* q_market_data::cache_of(uint16_t kind)
{
    switch (kind) {
    case q_file_kind::xdr: return &m_xdr_cache;
    case q_file_kind::shr_stru: return &m_shr_stru_cache;
    case q_file_kind::config: return &m_config_cache;
    case q_file_kind::ta_his_symbols: return &m_ta_his_cache;
    // A kind without an in-memory copy, shareholders and qua_fin included, makes
    // recv_download_file_request answer kind_not_handled.
    default: return nullptr;
    }
}

dmresult_t q_market_data::request_download_file(download_file_request_pkt1& req)
{
    if (!client_kind(req.kind))
        return kind_not_handled;
    req.name = file_name(req.kind);
    // In server mode the request carries no description of a local copy; only the name is filled
    // in.
    if (server_mode())
        return q_result::done;
    qen::binbuffer local;
    // Zero size and checksum stand for having no copy. They stay that way when the file is
    // missing, unreadable or empty, and the mode is then left as the caller set it.
    req.size = 0;
    req.crc = 0;
    if (q_read_whole_file(sys_file(req.name), local) && local.size() > 0) {
        req.size = local.size();
        req.crc = qen::crc64(0, local.data(), local.size());
    }
    if (req.crc != 0)
        req.mode = compare_copy;
    return q_result::done;
}

dmresult_t q_market_data::recv_download_file_request(const download_file_request_pkt1& req,
                                                     download_file_response_pkt1& resp)
{
    resp.kind = req.kind;
    resp.market = req.market;
    resp.name = file_name(req.kind);
    if (!server_mode())
        return kind_not_handled;
    q_file_cache* cache = cache_of(req.kind);
    if (!cache)
        return kind_not_handled;
    // The file is read when a request finds the cache empty; later requests are answered from
    // memory, so whoever replaces the file has to clear or set the cache.
    if (cache->is_empty())
        cache->load(sys_file(resp.name));
    const qen::binbuffer content = cache->get_content();
    // The content is held back only when the client asked for a comparison and both checksum and
    // size agree. The test for a nonzero checksum keeps a client without a file from matching an
    // empty cache, which falls through to no_file.
    if (req.mode == compare_copy && req.crc != 0 && req.crc == cache->get_crc() && req.size == content.size()) {
        resp.result = copy_current;
    } else if (content.size() == 0) {
        resp.result = no_file;
    } else {
        resp.result = content_follows;
        resp.content = content;
    }
    return q_result::done;
}

dmresult_t q_market_data::recv_download_file_recovery(const download_file_response_pkt1& resp)
{
    // The local file already matches, so it is neither rewritten nor loaded again.
    if (resp.result == copy_current)
        return q_result::done;
    if (resp.result != content_follows)
        return q_result::failed;
    const uint16_t kind = resp.kind;
    // Checked before anything is written, so a response for another kind cannot create a file, not
    // even under the empty name file_name gives an unknown kind.
    if (!client_kind(kind))
        return kind_not_handled;
    const std::string bytes(reinterpret_cast<const char*>(resp.content.data()), resp.content.size());
    if (!qen::replace_file(sys_file(file_name(kind)), bytes))
        return q_result::open_failed;
    // The file is in place by now. Clearing the cache makes the next request read the new content,
    // and the reload passes it to the symbols; its result becomes the result of the download.
    if (kind == q_file_kind::xdr) {
        m_xdr_cache.clear();
        return load_dividen_info();
    }
    if (kind == q_file_kind::shr_stru) {
        m_shr_stru_cache.clear();
        return load_shr_stru();
    }
    return kind_not_handled;  // taken in at the next load in server mode
}
