/*
 * Asks the cloud selection service about strategies and turns its JSON replies into the caller's
 * structures. A query builds a cache key from its arguments, takes the stored reply or sends a
 * signed request, and parses either one in the same way. A reply enters the cache only after it
 * has been parsed and accepted, so a refused or unreadable one is asked for again. Send resets the
 * result fields before each request; a cache hit does not pass through Send.
 */
#include "app/account/cloud_http.h"

#include "app/account/cloud_http_cache.h"
#include "app/account/http_transfer.h"
#include "app/config/config.h"
#include "base/clock.h"
#include "base/common/text_codec.h"
#include "base/strutil.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>
#include <boost/serialization/singleton.hpp>
#include <curl/curl.h>
#include <md5.h>

#include <cinttypes>
#include <sstream>

namespace {

using boost::property_tree::ptree;

CConfig& Config() { return boost::serialization::singleton<CConfig>::get_mutable_instance(); }

// The encodings this build of libcurl can decode, as announced to the service: a reply is never
// compressed in a way the client cannot read.
const std::string& AcceptedEncodings()
{
    // Built once, on first use. With zlib and brotli the list is "gzip, deflate, br"; with neither
    // it is "identity".
    static const std::string list = [] {
        const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
        std::string out;
        if (info && (info->features & CURL_VERSION_LIBZ))
            out = "gzip, deflate";
        if (info && (info->features & CURL_VERSION_BROTLI))
            out += out.empty() ? "br" : ", br";
        return out.empty() ? std::string("identity") : out;
    }();
    return list;
}

// UTF-8 text from the service as code page 936; characters without a code page 936 form are
// left out.
std::string ToGbk(const std::string& utf8)
{
    const std::wstring wide = qen::text::utf8_to_wide(utf8);
    std::string out;
    out.reserve(utf8.size());
    // Converting one character at a time tells a replacement "?" from a real one: a real question
    // mark is below 0x80 and has already been copied, so a "?" from the conversion means that the
    // character has no form.
    for (const wchar_t c : wide) {
        if (c < 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        const std::string one = qen::text::wide_to_gbk(std::wstring_view(&c, 1));
        if (one != "?")
            out += one;
    }
    return out;
}

// Throws on empty or malformed text; the callers parse inside a try block and answer false.
ptree ReadJson(const std::string& reply)
{
    std::istringstream in(reply);
    ptree tree;
    boost::property_tree::read_json(in, tree);
    return tree;
}

// The property tree keeps JSON scalars as text, so an id reads alike whether the service sends it
// as a number or in quotes.
uint64_t U64(const ptree& node, const char* key)
{
    return qen::str::parse_unsigned<uint64_t>(node.get<std::string>(key, ""));
}

// A market byte: a number from 0 to 255, else 0.
uint8_t Market(const ptree& node, const char* key)
{
    // Checked as an int before narrowing, since a cast alone would turn 300 into 44. A missing or
    // non-numeric value also gives 0.
    const int value = node.get<int>(key, 0);
    return value >= 0 && value <= 255 ? static_cast<uint8_t>(value) : 0;
}

std::string Text(const ptree& node, const char* key) { return ToGbk(node.get<std::string>(key, "")); }

// ",{id,type}" for every pair.
std::string PairsKey(const std::vector<uint64_t>& ids, const std::vector<int16_t>& types)
{
    // Ids 7 and 8 with types 1 and 2 give ",{7,1},{8,2}". The braces keep the pairs apart, and
    // another order of the same pairs makes another key.
    std::string key;
    for (std::size_t i = 0; i < ids.size(); ++i)
        key += qen::str::format(",{%" PRIu64 ",%d}", ids[i], types[i]);
    return key;
}

// Joins the formatted values with commas and without a trailing one: 7 and 8 become "[7,8]", no
// values "[]".
template <class T, class Format>
std::string JsonArray(const std::vector<T>& values, Format format)
{
    std::string out = "[";
    for (std::size_t i = 0; i < values.size(); ++i)
        out += (i ? "," : "") + format(values[i]);
    return out + "]";
}

}  // namespace

// The hash depends on every byte of this text, so the order of the fields, the quotes around the
// moment and the missing spaces are part of the protocol.
std::string CCloudHttp::MakeIdentity(const std::string& user, const std::string& password, uint64_t moment)
{
    const std::string text = qen::str::format("{\"user\":\"%s\",\"password\":\"%s\",\"moment\":\"%" PRIu64 "\"}",
                                              user.c_str(), password.c_str(), moment);
    MD5_CTX ctx;
    MD5Init(&ctx);
    MD5Update(&ctx, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    unsigned char digest[16];
    MD5Final(digest, &ctx);
    return qen::str::str2hex16(digest, 16);
}

std::string CCloudHttp::EncodeParam(const std::string& text)
{
    return qen::str::url_encode(qen::text::wide_to_utf8(qen::text::gbk_to_wide(text)).c_str());
}

std::string CCloudHttp::MakeUrl(const std::string& path, const char* query) const
{
    std::string url = Config().GetNetConfig().GetCloudDataUrl() + "/" + path;
    if (query)
        url += std::string("?") + query;
    return url;
}

bool CCloudHttp::Get(const std::string& path, const char* query, std::string& reply)
{
    return Send(path, query, false, nullptr, reply);
}

bool CCloudHttp::Post(const std::string& path, const char* query, const char* body, std::string& reply)
{
    return Send(path, query, true, body, reply);
}

// The reply stays UTF-8 here (and in the cache): its texts are converted as they are read, so
// that a trail byte of a double-byte character can never be taken for JSON syntax.
bool CCloudHttp::Send(const std::string& path, const char* query, bool post, const char* body, std::string& reply)
{
    try {
        m_lastError.clear();
        m_lastResult = 0;
        m_serviceCode = 0;
        HttpRequest request;
        request.url = MakeUrl(path, query);
        // The clock is read once for both the header and the identity; two readings could fall in
        // different seconds and the hash would no longer match the moment sent.
        const uint64_t moment = static_cast<uint64_t>(qen::clock::wall_seconds());
        const CUserInfo& user = Config().GetUserInfo();
        request.headers = {
            "Content-Type:" + m_contentType,
            "Accept-Encoding:" + AcceptedEncodings(),
            "user:" + user.GetUserName(),
            "moment:" + std::to_string(moment),
            "identity:" + MakeIdentity(user.GetUserName(), user.GetPassword(), moment),
        };
        request.post = post;
        if (body)
            request.body = body;
        request.total_seconds = kTimeoutSeconds;
        request.accept_encoding = AcceptedEncodings();
        HttpReply got = HttpFetch(request);
        // This is the result of the transfer alone, with 0 for success. What the service decided
        // stands in the JSON "code", which each query reads for itself.
        m_lastResult = got.code;
        reply = std::move(got.body);
        return m_lastResult == 0;
    } catch (const std::exception&) {
        return false;
    }
}

// Callers store a reply only when `fetched` is true. Storing a cached reply again would restart
// its life, and a frequently asked key might never expire.
template <class Fetch>
bool CCloudHttp::CachedOrFetched(const std::string& key, std::string& reply, bool& fetched, Fetch fetch)
{
    fetched = false;
    if (CCloudHttpCache::Instance().Get(key, reply))
        return true;
    fetched = true;
    return fetch(reply);
}

bool CCloudHttp::FindSelectionID(const std::string& name, uint64_t& id)
{
    const std::string key = "FindSelectionID<Name>:" + name;
    std::string reply;
    bool fetched = false;
    const std::string query = "name=" + EncodeParam(name);
    if (!CachedOrFetched(key, reply, fetched, [&](std::string& r) { return Get("select/getId", query.c_str(), r); }) ||
        reply.empty())
        return false;
    try {
        const ptree tree = ReadJson(reply);
        const int code = m_serviceCode = tree.get<int>("code", 0);
        if (code != 0)
            return true;
        id = U64(tree, "data");
        // A stored reply lasts for the whole run, so an id of 0 is not kept and the next call asks
        // the service again.
        if (fetched && id != 0)
            CCloudHttpCache::Instance().Put(key, reply, 0);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool CCloudHttp::FindSelectionInfo(const std::string&, TacticsSelectInfo&) { return true; }

bool CCloudHttp::FindTacticsSelectInfoById(uint64_t id, TacticsSelectInfo& info)
{
    const std::string key = qen::str::format("FindTacticsSelectInfoById<ID>:{%" PRIu64 "}", id);
    std::string reply;
    bool fetched = false;
    const std::string query = qen::str::format("id=%" PRIu64, id);
    if (!CachedOrFetched(key, reply, fetched,
                         [&](std::string& r) { return Get("/select/getInfo", query.c_str(), r); }) ||
        reply.empty())
        return false;
    try {
        const ptree tree = ReadJson(reply);
        // Any code but 0 is a failure here, while FindSelectionID answers true and leaves the id
        // alone.
        if (tree.get<int>("code", 0) != 0)
            return false;
        // Throws when "data" is missing, which ends in false; absent fields inside it take their
        // defaults.
        const ptree& data = tree.get_child("data");
        info.id = U64(data, "id");
        info.clusterId = U64(data, "clusterId");
        info.name = Text(data, "name");
        info.author = Text(data, "author");
        info.explai = Text(data, "explai");
        info.dir = data.get<int32_t>("dir", 0);
        info.staring = data.get<int32_t>("staring", 0);
        if (fetched && id != 0)
            CCloudHttpCache::Instance().Put(key, reply, 0);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool CCloudHttp::SelectSymbols(const std::vector<uint64_t>& ids, const std::vector<int16_t>& hisTypes, uint8_t op,
                               std::vector<symbol_info>& symbols)
{
    // The lists pair up by position, so unequal lengths are refused before the loops index both
    // with one counter.
    if (ids.empty() || ids.size() != hisTypes.size())
        return false;
    const std::string key = qen::str::format("SelectSymbols:%d", op) + PairsKey(ids, hisTypes);
    std::string reply;
    bool fetched = false;
    const bool got = CachedOrFetched(key, reply, fetched, [&](std::string& r) {
        std::string json, path;
        // One selection has its own path and body: id 7 with type 1 gives
        // {"ID":7,"HisType":1,"ClusterId":1}. The operation is not sent then, though it stays in
        // the key. Ids 7 and 8 with types 1 and 2 go to the union path as SelIds [7,8], HisTypes
        // [1,2] and ClusterIds [1,1], with the operation as quoted text.
        if (ids.size() == 1) {
            json = qen::str::format("{\"ID\":%" PRIu64 ",\"HisType\":%d,\"ClusterId\":1}", ids[0], hisTypes[0]);
            path = "select/GetResult";
        } else {
            const auto number = [](auto v) { return std::to_string(v); };
            json = "{\"SelIds\":" + JsonArray(ids, number) + ",\"HisTypes\":" + JsonArray(hisTypes, number) +
                   ",\"ClusterIds\":" + JsonArray(ids, [](uint64_t) { return std::string("1"); }) +
                   qen::str::format(",\"Op\": \"%d\"}", op);
            path = "select/UnionResult";
        }
        const std::string body = "value=" + EncodeParam(json);
        // The body is a URL-encoded form field, so the header must say so before Post builds the
        // request. The type stays set for later requests of this object.
        m_contentType = kFormContent;
        return Post(path, nullptr, body.c_str(), r);
    });
    if (!got)
        return false;
    try {
        const ptree tree = ReadJson(reply);
        const int code = m_serviceCode = tree.get<int>("code", 0);
        // Success is 200 here, not 0 as in the id lookups. Another code answers true with no
        // symbols added and nothing cached, so callers look at GetServiceCode to tell it from an
        // empty result.
        if (code != 200)
            return true;
        // Gathered apart first, so an exception halfway leaves the caller's list as it was. The
        // symbols are then appended to what the list already holds.
        std::vector<symbol_info> found;
        for (const auto& [name, member] : tree.get_child("msg")) {
            // The symbols may stand under either name; other members of "msg" are passed over.
            if (name != "SelRet" && name != "Symbols")
                continue;
            for (const auto& [unused, element] : member) {
                symbol_info s{Market(element, "SvcId"), Text(element, "SymId")};
                // Dropped only when both the market and the code are missing.
                if (s.market != 0 || !s.code.empty())
                    found.push_back(std::move(s));
            }
        }
        symbols.insert(symbols.end(), found.begin(), found.end());
        if (fetched)
            CCloudHttpCache::Instance().Put(key, reply, kSymbolsLife);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool CCloudHttp::GetTacticsSelectRankingList(const std::vector<uint64_t>& ids, const std::vector<int16_t>& hisTypes,
                                             int32_t topNum, std::vector<TacticsRankingItem>& items)
{
    if (ids.empty() || ids.size() != hisTypes.size())
        return false;
    const std::string key = qen::str::format("GetTacticsSelectRankingList:%d", topNum) + PairsKey(ids, hisTypes);
    std::string reply;
    bool fetched = false;
    const bool got = CachedOrFetched(key, reply, fetched, [&](std::string& r) {
        std::string team;
        for (std::size_t i = 0; i < ids.size(); ++i) {
            team += qen::str::format("%s{\"SelectId\":%" PRIu64, i ? "," : "", ids[i]);
            // Type 0 is expressed by leaving the field out: ids 7 and 8 with types 0 and 2 give
            // {"SelectId":7},{"SelectId":8,"HisType":2}.
            if (hisTypes[i] != 0)
                team += qen::str::format(",\"HisType\":%d", hisTypes[i]);
            team += "}";
        }
        const std::string json = qen::str::format("{\"TopNum\":%d,\"Team\":[", topNum) + team + "]}";
        const std::string body = "value=" + EncodeParam(json);
        m_contentType = kFormContent;
        return Post("select/topshow/query", nullptr, body.c_str(), r);
    });
    if (!got)
        return false;
    try {
        const ptree tree = ReadJson(reply);
        if (tree.get<int>("code", 0) != 200)
            return true;
        for (const auto& [unused, row] : tree.get_child("msg")) {
            TacticsRankingItem item;
            item.selectId = U64(row, "selectId");
            item.hisType = row.get<int16_t>("hisType", 0);
            // Reads without a default throw when the field is missing or not a number, so such a
            // row makes the call answer false and the reply is not cached.
            item.sortType = row.get<int32_t>("sortType");
            item.statisticalDate = row.get<int32_t>("statisticalDate");
            item.selectedDate = row.get<int32_t>("selectedDate");
            item.selectedPrice = row.get<float>("selectedPrice");
            item.profitRate = row.get<float>("profitRate");
            item.riskRate = row.get<float>("riskRate");
            item.netChangePer = row.get<float>("netChangePer");
            item.symbol = {Market(row, "svcId"), Text(row, "symId")};
            item.insertTime = Text(row, "insertTime");
            items.push_back(std::move(item));
        }
        // The life of 108000 seconds is 30 hours, against 30 seconds for picked symbols.
        if (fetched)
            CCloudHttpCache::Instance().Put(key, reply, kRankingLife);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
