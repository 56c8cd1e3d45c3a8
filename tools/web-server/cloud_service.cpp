/*
 * Answers the stock-selection requests of a cloud service with made-up but repeatable data. A
 * route from add_routes lowers the header names, takes one request field and passes both to
 * handle, which records the request, checks its signature and picks a fixed reply or one built by
 * reply_for. The picks and figures come from a hash of the request's ids, so equal requests get
 * equal replies while the symbol list stays the same. The public setters and readers share m_lock
 * with handle; picks, signed_by_user and reply_for take no lock and count on handle holding it.
 */
#include "tools/web-server/cloud_service.h"

#include <httplib.h>
#include <md5.h>
#include <zlib.h>

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <set>
#include <sstream>

namespace web_server {

namespace {

using boost::property_tree::ptree;

// Scrambles x so that neighbouring inputs give unrelated results. The arithmetic wraps at 64 bits
// by design, and there is no state: changing a constant changes every pick and figure below.
uint64_t mix(uint64_t x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

// The keys are the caller's: with SvcId and SymId, market 1 and code 000001 give
// {"SvcId":1,"SymId":"000001"}.
std::string symbol_json(const char* market_key, const char* code_key, const cloud_symbol& s)
{
    return std::string("{\"") + market_key + "\":" + std::to_string(s.market) + ",\"" + code_key +
           "\":" + quoted(s.code) + "}";
}

// Throws on malformed JSON, which handle turns into a 400.
ptree parse(const std::string& json)
{
    std::istringstream in(json);
    ptree tree;
    boost::property_tree::read_json(in, tree);
    return tree;
}

// Text that does not start with a number, or one too large for 64 bits, gives 0, which is no
// selection's id. Text after the digits is ignored: 12ab gives 12.
uint64_t u64(const std::string& text)
{
    try {
        return std::stoull(text);
    } catch (const std::exception&) {
        return 0;
    }
}

}  // namespace

// The MD5 of a small JSON text, as 32 uppercase hex digits. The client has to build the same text
// byte for byte: same key order, no spaces, nothing escaped.
std::string cloud_identity(const std::string& user, const std::string& password, const std::string& moment)
{
    const std::string text = "{\"user\":\"" + user + "\",\"password\":\"" + password + "\",\"moment\":\"" + moment + "\"}";
    MD5_CTX ctx;
    MD5Init(&ctx);
    MD5Update(&ctx, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    unsigned char digest[16];
    MD5Final(digest, &ctx);
    std::string hex;
    char two[3];
    for (const unsigned char b : digest) {
        std::snprintf(two, sizeof two, "%02X", b);
        hex += two;
    }
    return hex;
}

// Compresses in a single call and returns an empty string on failure.
std::string gzip(const std::string& bytes)
{
    z_stream z{};
    // Adding 16 to the window bits asks zlib for a gzip header and trailer in place of its own
    // format.
    if (deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    // deflateBound gives the worst-case size, so one deflate call with Z_FINISH can complete; the
    // unused tail is cut off afterwards.
    std::string out(deflateBound(&z, bytes.size()) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return rc == Z_STREAM_END ? out : std::string();
}

// What handle decides for a route. The gzip flag is copied here under the lock, so the route can
// compress after the lock is released.
struct cloud_service::answer {
    int status = 200;
    std::string body;
    bool gzip = false;
};

// Sets up six selections with ids 7000007919 to 7000047514, and a first symbol list so that picks
// has something to choose from before set_symbols is called.
cloud_service::cloud_service()
{
    const char* names[] = {"均线多头排列", "放量突破", "MACD金叉", "底部反转", "强势回调", "涨停次日"};
    for (uint64_t i = 0; i < std::size(names); ++i) {
        cloud_selection s;
        // Beyond 32 bits, so that a client that cuts ids short shows it.
        s.id = 7000000000ull + (i + 1) * 7919;
        s.name = names[i];
        s.author = "云端策略";
        s.explanation = std::string("选出") + names[i] + "的商品";
        // Varies the fields over the selections: dir alternates 1, -1 and staring runs 0, 1, 2, so
        // the fourth has -1 and 0.
        s.dir = i % 2 ? -1 : 1;
        s.staring = static_cast<int32_t>(i % 3);
        m_selections.push_back(s);
    }
    set_symbols({{1, "000001"}, {1, "000002"}, {1, "399001"}, {1, "100000"}, {1, "100001"}, {1, "100002"},
                 {1, "100003"}, {1, "100004"}, {1, "100005"}});
}

void cloud_service::add_user(const std::string& name, const std::string& password)
{
    std::lock_guard hold(m_lock);
    m_users[name] = password;
}

void cloud_service::accept_any_user(bool any)
{
    std::lock_guard hold(m_lock);
    m_any_user = any;
}

// Replaces the whole list. picks hashes positions, not codes, so a different order of the same
// symbols changes the results too.
void cloud_service::set_symbols(std::vector<cloud_symbol> symbols)
{
    std::lock_guard hold(m_lock);
    m_symbols = std::move(symbols);
}

// Takes about a third of the symbols, in list order, by hashing the id, the type and each
// position. The caller must hold m_lock.
std::vector<cloud_symbol> cloud_service::picks(uint64_t id, int his_type) const
{
    std::vector<cloud_symbol> out;
    for (std::size_t i = 0; i < m_symbols.size(); ++i)
        if (mix(id * 131 + static_cast<uint64_t>(his_type) * 7 + i) % 3 == 0)
            out.push_back(m_symbols[i]);
    return out;
}

// Overrides the code inside the JSON that reply_for builds, not the HTTP status; a negative code
// restores the path's own.
void cloud_service::set_code(const std::string& path, int code)
{
    std::lock_guard hold(m_lock);
    m_codes[path] = code;
}

// The fixed body goes out only after the signature check, and wins over a code set for the same
// path.
void cloud_service::set_reply(const std::string& path, const std::string& json)
{
    std::lock_guard hold(m_lock);
    m_replies[path] = json;
}

void cloud_service::set_gzip(bool on)
{
    std::lock_guard hold(m_lock);
    m_gzip = on;
}

int cloud_service::hits(const std::string& path) const
{
    std::lock_guard hold(m_lock);
    const auto it = m_hits.find(path);
    return it == m_hits.end() ? 0 : it->second;
}

int cloud_service::refused() const
{
    std::lock_guard hold(m_lock);
    return m_refused;
}

// Returns a copy, so it stays valid when a later request to the path replaces the stored one.
// Refused requests are kept as well.
std::optional<cloud_request> cloud_service::last_request(const std::string& path) const
{
    std::lock_guard hold(m_lock);
    const auto it = m_last.find(path);
    if (it == m_last.end())
        return std::nullopt;
    return it->second;
}

// Expects header names in lower case, as the routes pass them, and m_lock held. The moment must be
// present and all digits in both modes.
bool cloud_service::signed_by_user(const std::map<std::string, std::string>& headers) const
{
    const auto header = [&](const char* name) {
        const auto it = headers.find(name);
        return it == headers.end() ? std::string() : it->second;
    };
    const std::string moment = header("moment");
    if (moment.empty() || !std::all_of(moment.begin(), moment.end(), [](unsigned char c) { return std::isdigit(c); }))
        return false;
    const std::string name = header("user"), identity = header("identity");
    // Here only the form counts: a user name and 32 hex digits of either case. The identity is not
    // compared with any password, and the registered users are not consulted.
    if (m_any_user)
        return !name.empty() && identity.size() == 32 &&
               std::all_of(identity.begin(), identity.end(), [](unsigned char c) { return std::isxdigit(c); });
    const auto user = m_users.find(name);
    // The identity is computed again from the stored password and the request's own moment; the
    // comparison is exact, so lower-case hex is refused.
    return user != m_users.end() && identity == cloud_identity(user->first, user->second, moment);
}

cloud_service::answer cloud_service::handle(const std::string& path, const std::map<std::string, std::string>& headers,
                                            const std::string& value)
{
    std::lock_guard hold(m_lock);
    // Recorded before the signature check, so hits and last_request cover refused requests too.
    ++m_hits[path];
    m_last[path] = cloud_request{headers, value};
    answer a;
    a.gzip = m_gzip;
    if (!signed_by_user(headers)) {
        ++m_refused;
        a.status = 401;
        a.body = "{\"code\":401,\"msg\":\"identity\"}";
        return a;
    }
    if (const auto it = m_replies.find(path); it != m_replies.end()) {
        a.body = it->second;
        return a;
    }
    const auto code = m_codes.find(path);
    // Malformed JSON, a missing key, a non-numeric list entry and an unknown path all arrive here
    // as exceptions and become one 400 reply.
    try {
        a.body = reply_for(path, value, code == m_codes.end() ? -1 : code->second);
    } catch (const std::exception&) {
        a.status = 400;
        a.body = "{\"code\":400,\"msg\":\"bad request\"}";
    }
    return a;
}

// The reply of a path to a request; `code` -1 gives the path's own code.
std::string cloud_service::reply_for(const std::string& path, const std::string& value, int code) const
{
    const auto selection = [&](auto match) -> const cloud_selection* {
        const auto it = std::find_if(m_selections.begin(), m_selections.end(), match);
        return it == m_selections.end() ? nullptr : &*it;
    };
    // With no override, own is used: UnionResult replies 200, but 7 after set_code with 7.
    const auto code_text = [&](int own) { return std::to_string(code < 0 ? own : code); };
    const auto symbols_json = [](const char* mk, const char* ck, const std::vector<cloud_symbol>& list) {
        std::string out = "[";
        for (std::size_t i = 0; i < list.size(); ++i)
            out += (i ? "," : "") + symbol_json(mk, ck, list[i]);
        return out + "]";
    };
    // The two lookups come before the JSON parse because their value is a plain name or id. An
    // unknown one is reported by code 5 in the body, with HTTP status 200.
    if (path == "/select/getId") {
        const auto* s = selection([&](const cloud_selection& c) { return c.name == value; });
        if (!s)
            return "{\"code\":" + code_text(5) + ",\"data\":\"\"}";
        return "{\"code\":" + code_text(0) + ",\"data\":\"" + std::to_string(s->id) + "\"}";
    }
    if (path == "/select/getInfo") {
        const uint64_t id = u64(value);
        const auto* s = selection([&](const cloud_selection& c) { return c.id == id; });
        if (!s)
            return "{\"code\":" + code_text(5) + "}";
        return "{\"code\":" + code_text(0) + ",\"data\":{\"id\":\"" + std::to_string(s->id) + "\",\"clusterId\":\"" +
               std::to_string(s->cluster_id) + "\",\"name\":" + quoted(s->name) + ",\"author\":" + quoted(s->author) +
               ",\"explai\":" + quoted(s->explanation) + ",\"dir\":" + std::to_string(s->dir) +
               ",\"staring\":" + std::to_string(s->staring) + "}}";
    }
    const ptree request = parse(value);
    if (path == "/select/GetResult") {
        const auto list = picks(u64(request.get<std::string>("ID")), request.get<int>("HisType"));
        return "{\"code\":" + code_text(200) + ",\"msg\":{\"SelRet\":" + symbols_json("SvcId", "SymId", list) + "}}";
    }
    if (path == "/select/UnionResult") {
        // Every symbol that any of the selections picks, each once.
        std::vector<uint64_t> ids;
        std::vector<int> types;
        for (const auto& [k, v] : request.get_child("SelIds"))
            ids.push_back(u64(v.data()));
        for (const auto& [k, v] : request.get_child("HisTypes"))
            types.push_back(std::stoi(v.data()));
        // The set drops symbols picked by several selections and returns the rest in
        // cloud_symbol's own order, not list order.
        std::set<cloud_symbol> all;
        // Ids and types pair up by position, and what the longer list has left over is ignored:
        // three ids with two types use two pairs.
        for (std::size_t i = 0; i < ids.size() && i < types.size(); ++i)
            for (const auto& s : picks(ids[i], types[i]))
                all.insert(s);
        return "{\"code\":" + code_text(200) + ",\"msg\":{\"Symbols\":" +
               symbols_json("SvcId", "SymId", {all.begin(), all.end()}) + "}}";
    }
    if (path == "/select/topshow/query") {
        const int top = request.get<int>("TopNum");
        std::string rows;
        for (const auto& [k, member] : request.get_child("Team")) {
            const uint64_t id = u64(member.get<std::string>("SelectId"));
            // An absent HisType counts as 101, while SelectId is required.
            const int his_type = member.get<int>("HisType", 101);
            const auto list = picks(id, his_type);
            // TopNum limits each team member separately, so two members with 3 give up to six
            // rows; zero or less gives none.
            for (int i = 0; i < top && i < static_cast<int>(list.size()); ++i) {
                // One hash feeds all figures of a row through different remainders. With r 12345
                // the date is 20240312, the price 28.45, the profit 0.2450, and the risk and net
                // change 0.0450 each. It depends on id and rank only, so the same rank repeats its
                // figures under another HisType.
                const uint64_t r = mix(id + static_cast<uint64_t>(i));
                // snprintf cuts a row at 511 characters, so a longer format needs a larger buffer.
                char row[512];
                std::snprintf(row, sizeof row,
                              "{\"selectId\":\"%llu\",\"hisType\":%d,\"sortType\":%d,\"statisticalDate\":20240315,"
                              "\"selectedDate\":%d,\"selectedPrice\":%.2f,\"profitRate\":%.4f,\"riskRate\":%.4f,"
                              "\"netChangePer\":%.4f,\"svcId\":%d,\"symId\":%s,\"insertTime\":\"2024-03-15 15:30:00\"}",
                              static_cast<unsigned long long>(id), his_type, i + 1, 20240301 + static_cast<int>(r % 14),
                              5.0 + static_cast<double>(r % 5000) / 100.0, static_cast<double>(r % 400) / 1000.0 - 0.1,
                              static_cast<double>(r % 150) / 1000.0, static_cast<double>(r % 200) / 1000.0 - 0.1,
                              list[i].market, quoted(list[i].code).c_str());
                rows += (rows.empty() ? "" : ",") + std::string(row);
            }
        }
        return "{\"code\":" + code_text(200) + ",\"msg\":[" + rows + "]}";
    }
    throw std::runtime_error("unknown path");
}

// The handlers capture this, so the service must outlive the server's use of them. When fault
// returns true, its response stands and the request is neither counted nor checked.
void cloud_service::add_routes(httplib::Server& http, std::function<bool(const std::string&, httplib::Response&)> fault)
{
    const auto serve = [this, fault](const std::string& path, const char* field) {
        return [this, path, field, fault](const httplib::Request& req, httplib::Response& res) {
            if (fault && fault(path, res))
                return;
            std::map<std::string, std::string> headers;
            for (const auto& [name, value] : req.headers) {
                // HTTP header names ignore case; lowering them lets signed_by_user find them by
                // exact key. If a name repeats, the last one visited wins.
                std::string lower = name;
                std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
                headers[lower] = value;
            }
            const std::string value = req.has_param(field) ? req.get_param_value(field) : std::string();
            const answer a = handle(path, headers, value);
            res.status = a.status;
            const std::string accepted = req.get_header_value("Accept-Encoding");
            // Compressed only when the switch is on and the client names gzip among the encodings
            // it accepts.
            if (a.gzip && accepted.find("gzip") != std::string::npos) {
                res.set_header("Content-Encoding", "gzip");
                res.set_content(gzip(a.body), "application/json;charset=UTF-8");
            } else {
                res.set_content(a.body, "application/json;charset=UTF-8");
            }
        };
    };
    // The path given to serve is the key for hits, codes and replies, whatever form of the address
    // matched.
    http.Get("/select/getId", serve("/select/getId", "name"));
    // The client writes this address with two slashes.
    http.Get("/+select/getInfo", serve("/select/getInfo", "id"));
    // The POST requests carry their JSON in the form field value; if it is missing, the empty text
    // fails to parse and gives a 400.
    http.Post("/select/GetResult", serve("/select/GetResult", "value"));
    http.Post("/select/UnionResult", serve("/select/UnionResult", "value"));
    http.Post("/select/topshow/query", serve("/select/topshow/query", "value"));
}

}  // namespace web_server
