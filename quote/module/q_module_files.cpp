// Static snapshots, recent trade days and whole-file downloads: a market's files go to its
// data files object; market 0 means the module's own files, of which only the profile
// dictionary is known.
#include <string>

#include "base/crc.h"
#include "base/logfile.h"
#include "base/replace_file.h"
#include "platform/codec/pkt/packets.h"
#include "quote/module/q_log.h"
#include "quote/module/q_market.h"
#include "quote/module/q_module.h"
#include "quote/module/q_module_forward.h"
#include "quote/series/q_market_data.h"

namespace {

// Each handler takes a market id from its packet and forwards to that market's data files object,
// with not_found as the answer when the market is missing. Whole-file downloads look at id 0
// first. There the request side fills in name, checksum and mode, the serving side just reports
// done, and the recovery side stores the received bytes and reloads the profiles. What ties these
// steps together is the file Profile.bin under the system path.
constexpr uint8_t module_files = 0;
constexpr uint16_t profile_kind = 263;
// Put into a request only when the local file gave a nonzero checksum to compare with.
constexpr uint8_t compare_with_copy = 3;
// Result that ends a recovery early and leaves the local file alone.
constexpr uint8_t copy_is_current = 1;

}  // namespace

dmresult_t q_module::request_static_memory(sta_memory_request_pkt2& req)
{
    return forward_to_market(req.market, [&](q_market& m) { return m.data_files().request_static_memory(req); });
}

dmresult_t q_module::recv_static_memory_request(const sta_memory_request_pkt2& req, sta_memory_response_pkt2& resp)
{
    return forward_to_market(req.market,
                             [&](q_market& m) { return m.data_files().recv_static_memory_request(req, resp); });
}

dmresult_t q_module::recv_sta_memory_recovery(const sta_memory_response_pkt2& resp)
{
    return forward_to_market(resp.market, [&](q_market& m) { return m.data_files().recv_sta_memory_recovery(resp); });
}

dmresult_t q_module::request_lately_days(lately_days_request_pkt2& req)
{
    return forward_to_market(req.market, [&](q_market& m) { return m.data_files().request_lately_days(req); });
}

dmresult_t q_module::recv_lately_days_request(const lately_days_request_pkt2& req, lately_days_response_pkt2& resp)
{
    q_logfile().Debug("recv lately days request %02X", req.market);
    return forward_to_market(req.market,
                             [&](q_market& m) { return m.data_files().recv_lately_days_request(req, resp); });
}

dmresult_t q_module::recv_lately_days_recovery(const lately_days_response_pkt2& resp)
{
    return forward_to_market(resp.market, [&](q_market& m) { return m.data_files().recv_lately_days_recovery(resp); });
}

dmresult_t q_module::request_download_file(download_file_request_pkt1& req)
{
    if (req.market != module_files)
        return forward_to_market(req.market, [&](q_market& m) { return m.data_files().request_download_file(req); });
    // Any other kind under market 0 leaves the request as it came and still returns done.
    if (req.kind == profile_kind) {
        req.name = "Profile.bin";
        // A checksum of 0 is treated as having no copy to compare, and mode then keeps the
        // caller's value.
        req.crc = qen::crc64_file((get_sys_path() + "/Profile.bin").c_str());
        if (req.crc != 0)
            req.mode = compare_with_copy;
    }
    return q_result::done;
}

dmresult_t q_module::recv_download_file_request(const download_file_request_pkt1& req,
                                                download_file_response_pkt1& resp)
{
    q_logfile().Debug("recv download file request %d %02X %s", req.kind, req.market, req.name.c_str());
    // Both the test and the forward go by resp.market, so the caller has to set it before the
    // call; req.market is only logged here.
    if (resp.market == module_files)
        return q_result::done;
    return forward_to_market(resp.market,
                             [&](q_market& m) { return m.data_files().recv_download_file_request(req, resp); });
}

dmresult_t q_module::recv_download_file_recovery(const download_file_response_pkt1& resp)
{
    if (resp.market != module_files)
        return forward_to_market(resp.market,
                                 [&](q_market& m) { return m.data_files().recv_download_file_recovery(resp); });
    // Tested ahead of the general check below, which would report it as failed: result 1 ends as
    // done, 2 as failed, and only 0 goes on to the content.
    if (resp.result == copy_is_current)
        return q_result::done;
    if (resp.result != 0)
        return q_result::failed;
    if (resp.kind != profile_kind)
        return q_result::done;
    // Written whole through a temporary file, so a failed write leaves the old dictionary.
    const std::string bytes(reinterpret_cast<const char*>(resp.content.data()), resp.content.size());
    if (!qen::replace_file(get_sys_path() + "/Profile.bin", bytes))
        return q_result::open_failed;
    // load_profile reads the dictionary back from disk, so it has to run after the replacement.
    load_profile();
    return q_result::done;
}
