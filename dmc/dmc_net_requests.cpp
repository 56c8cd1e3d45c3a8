// Builders of the session, file and market requests.
#include <cstdint>
#include <fstream>
#include <vector>

#include "base/crc.h"
#include "dmc/dmc_QM.h"
#include "dmc/dmc_file_name.h"
#include "dmc/dmc_levels.h"
#include "dmc/dmc_net.h"
#include "dmc/dmc_net_build.h"
#include "platform/codec/pkt/packets.h"
#include "quote/module/q_types.h"

using dmc_build::table_goes_out;

namespace {

// Put into both the upload and the download of a user file. For downloads the kind also matters
// locally: send_download_request asks is_user_file about it to decide whether the name is part of
// the key.
constexpr uint16_t user_file_kind = 3;
constexpr uint8_t check_with_copy = 3;  // size and CRC-64 describe the requester's copy

// The size and CRC-64 of a local copy; both 0 when the file cannot be read whole or is empty
// (or too large to be described).
void describe_local_copy(const std::string& path, uint32_t& size, uint64_t& crc)
{
    // Both results are cleared first, so each early return below leaves the pair 0 and 0; they are
    // set together at the very end, never one without the other.
    size = 0;
    crc = 0;
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file)
        return;
    const std::streamoff length = file.tellg();
    // tellg gives -1 on failure, so the first test covers an unreadable position as well as an
    // empty file. The size travels in 32 bits: 4294967295 bytes still pass, one byte more does
    // not.
    if (length <= 0 || static_cast<uint64_t>(length) > UINT32_MAX)
        return;
    // The file was opened at its end to learn the length; without going back, the first read would
    // find nothing.
    file.seekg(0);
    // Reading in pieces of 65536 bytes keeps memory use independent of the file size. A file of
    // 150000 bytes takes three reads of 65536, 65536 and 18928 bytes, with the CRC carried on in
    // sum.
    std::vector<char> chunk(1 << 16);
    uint64_t read = 0;
    uint64_t sum = 0;
    while (file && read < static_cast<uint64_t>(length)) {
        file.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        // The last, short read sets the stream's fail state although bytes did arrive, so the
        // count decides and not the state.
        const std::streamsize got = file.gcount();
        if (got <= 0)
            break;
        sum = qen::crc64(sum, chunk.data(), static_cast<uint64_t>(got));
        read += static_cast<uint64_t>(got);
    }
    // Catches a read error, a file that shrank meanwhile and one that grew within the last piece
    // read; the results then stay 0, so no half-read copy is described.
    if (read != static_cast<uint64_t>(length))
        return;
    size = static_cast<uint32_t>(length);
    crc = sum;
}

}  // namespace

bool dmc_net::request_version_check()
{
    version_check_request_pkt1 pkt;
    pkt.app_name = app_name();
    pkt.app_version = app_version();
    return send_built(pkt, dmc_conn_kind::nm, 0);
}

bool dmc_net::request_server_list()
{
    svr_list_request_pkt1 pkt;
    pkt.app_name = app_name();
    return send_built(pkt, dmc_conn_kind::nm, 0);
}

bool dmc_net::request_file(uint16_t file_kind, uint8_t market, const std::string& local_path, uint16_t level)
{
    download_file_request_pkt1 pkt;
    pkt.kind = file_kind;
    pkt.market = market;
    pkt.mode = check_with_copy;
    // Without a path no copy is described and the packet keeps the size and CRC it was constructed
    // with, while the mode stays check_with_copy.
    if (!local_path.empty())
        describe_local_copy(local_path, pkt.size, pkt.crc);
    // The same path serves twice: as the copy just described and as the target noted for the
    // answer.
    return send_download_request(pkt, dmc_conn_kind::quote, level, local_path);
}

bool dmc_net::send_download_request(download_file_request_pkt1& pkt, uint8_t kind, uint16_t level,
                                    const std::string& target)
{
    // User files are told apart by their name, market files by kind and market alone.
    const std::string user_file = is_user_file(pkt.kind) ? pkt.name : std::string();
    // The expectation is noted before sending because packets are received independently of this
    // call, and the answer could otherwise arrive before anything was waiting for it.
    expect_download(pkt.kind, pkt.market, user_file, target);
    if (send_built(pkt, kind, level))
        return true;
    // A request that did not go out gets no answer, so the entry is withdrawn under the same kind,
    // market and name that it was noted under.
    forget_download(pkt.kind, pkt.market, user_file);
    return false;
}

// A market file that the quote module keeps: it describes its own copy in the request.
bool dmc_net::request_market_file(uint16_t file_kind, uint8_t market)
{
    download_file_request_pkt1 pkt;
    pkt.kind = file_kind;
    pkt.market = market;
    // Kind and market have to be set before this call, since they tell the module which of its
    // files is meant.
    dmc_QM::get_mutable_instance().request_download_file(pkt);
    return send_download_request(pkt, dmc_conn_kind::quote, server_level_of_market(market), std::string());
}

bool dmc_net::request_xdr_file(uint8_t market)
{
    return request_market_file(257, market);
}

bool dmc_net::request_shr_stru_file(uint8_t market)
{
    return request_market_file(258, market);
}

bool dmc_net::upload_user_file(const std::string& name, const qen::binbuffer& content)
{
    // Unlike a download, an upload notes no expectation before it is sent.
    upload_file_request_pkt1 pkt;
    pkt.kind = user_file_kind;
    pkt.name = name;
    pkt.content = content;
    return send_built(pkt, dmc_conn_kind::history, 0);
}

bool dmc_net::download_user_file(const std::string& name, uint32_t size, uint64_t crc)
{
    download_file_request_pkt1 pkt;
    pkt.kind = user_file_kind;
    pkt.name = name;
    // A CRC of 0 stands for having no copy, in line with describe_local_copy. With size 1200 and
    // CRC 0 the mode is 0, although the size is still sent.
    pkt.mode = crc == 0 ? 0 : check_with_copy;
    pkt.size = size;
    pkt.crc = crc;
    return send_download_request(pkt, dmc_conn_kind::history, 0, name);
}

namespace {

template <class Pkt, class Prepare>
bool request_market_table(dmc_net& net, uint8_t market, Prepare prepare)
{
    Pkt pkt;
    pkt.market = market;
    // The module sees the packet with its market set and may complete it through the reference
    // before it is sent. When its answer holds the table back, the result is false, just as for a
    // failed send.
    if (!table_goes_out(prepare(dmc_QM::get_mutable_instance(), pkt)))
        return false;
    return net.send_built(pkt, dmc_conn_kind::quote, server_level_of_market(market));
}

}  // namespace

bool dmc_net::request_section_table(uint8_t market)
{
    return request_market_table<section_table_request_pkt2>(
        *this, market, [](dmc_QM& qm, auto& pkt) { return qm.request_section_table(pkt); });
}

bool dmc_net::request_symbol_table(uint8_t market)
{
    return request_market_table<symbol_table_request_pkt2>(
        *this, market, [](dmc_QM& qm, auto& pkt) { return qm.request_symbol_table(pkt); });
}

bool dmc_net::request_sta_memory(uint8_t market)
{
    return request_market_table<sta_memory_request_pkt2>(
        *this, market, [](dmc_QM& qm, auto& pkt) { return qm.request_static_memory(pkt); });
}

bool dmc_net::request_lately_days(uint8_t market)
{
    return request_market_table<lately_days_request_pkt2>(
        *this, market, [](dmc_QM& qm, auto& pkt) { return qm.request_lately_days(pkt); });
}

bool dmc_net::request_market_status(uint8_t market)
{
    market_status_request_pkt2 pkt;
    pkt.market = market;
    return send_built(pkt, dmc_conn_kind::quote, server_level_of_market(market));
}

bool dmc_net::request_section_status(uint8_t market)
{
    // Only the futures markets keep a status per section.
    constexpr uint16_t futures_level = 3;
    if (server_level_of_market(market) != futures_level)
        return false;
    std::vector<section_t> sections;
    dmc_QM::get_mutable_instance().get_market_section_vector(market, sections);
    // One packet goes out per section, and the single send results are not collected. True thus
    // means that the market is of the futures level; with no sections known yet, it is returned
    // without anything being sent.
    for (const section_t& section : sections) {
        section_status_request_pkt2 pkt;
        pkt.secid = section.id;
        send_built(pkt, dmc_conn_kind::quote, futures_level);
    }
    return true;
}
