/*
 * Runs one HTTP exchange per task and turns its outcome into an event handed to DmcApi::PushEvent.
 * The account tasks post a form and read a JSON reply: registration and password reset share
 * FillAccountResult, while the code request reads its reply itself. The two pool tasks share
 * RunPool, which fetches a page and collects its quoted strings. All of these report a failure in
 * their event too, whereas the file download pushes its event only on success. The caller's abort
 * flag goes into each request by address.
 */
#include "app/account/web_tasks.h"

#include "app/account/http_transfer.h"
#include "app/account/reply_text.h"
#include "app/account/web_events.h"
#include "base/common/text_codec.h"
#include "base/strutil.h"
#include "dmc/DmcApi.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <cstdio>
#include <filesystem>
#include <sstream>

namespace {

// Messages are in the source as UTF-8; events carry code page 936.
std::string Gbk(const char* utf8) { return qen::text::wide_to_gbk(qen::text::utf8_to_wide(utf8)); }

// The reply's integer "val"; 0 when missing or not a number. Throws when the reply is not JSON.
int ReplyVal(const std::string& reply)
{
    std::istringstream in(reply);
    boost::property_tree::ptree tree;
    boost::property_tree::read_json(in, tree);
    return tree.get<int>("val", 0);
}

std::string Field(const char* name, const std::string& value)
{
    // The value alone is escaped, so an & or = inside a password cannot split the form body; the
    // name has to be one that needs no escaping, like the literals used here.
    return std::string(name) + "=" + qen::str::url_encode(value.c_str());
}

HttpReply PostForm(const std::string& url, const std::string& body, bool form_header,
                   const std::atomic<bool>& abort)
{
    HttpRequest request;
    request.url = url;
    request.post = true;
    request.body = body;
    if (form_header)
        request.headers.push_back("Content-Type:application/x-www-form-urlencoded");
    // The request holds the flag's address, not its value, so a change made during the transfer
    // can still be seen.
    request.abort = &abort;
    return HttpFetch(request);
}

// A result of -1 marks an empty or unreadable reply; otherwise the reply's own val is stored, for
// instance 1 from {"val":1} and 0 when val is absent. The key is handed to ReplyMessage to pick
// the message.
template <class Event>
void FillAccountResult(Event& evt, const std::string& reply, const char* key, const char* exception_text)
{
    try {
        // Tested before parsing, since read_json throws on empty text and the user would get
        // exception_text instead of the time-out message.
        if (reply.empty()) {
            evt.result = -1;
            evt.message = Gbk("请求超时");
            return;
        }
        evt.result = ReplyVal(reply);
        evt.message = ReplyMessage(reply, key);
    } catch (const std::exception&) {
        evt.result = -1;
        evt.message = Gbk(exception_text);
    }
}

template <class Event>
void RunPool(const std::string& url, const std::atomic<bool>& abort, const char* exception_text)
{
    auto evt = std::make_shared<Event>();
    try {
        HttpRequest request;
        request.url = url;
        request.abort = &abort;
        const HttpReply reply = HttpFetch(request);
        if (!reply.ok)
            std::fprintf(stderr, "curl_easy_perform() failed: %s\n", reply.error.c_str());
        // Both tests count: a 404 page can arrive by a completed transfer, and its quoted strings
        // would pass for stock codes.
        if (reply.ok && reply.status == 200) {
            evt->result = 1;
            evt->codes = QuotedStrings(reply.body);
        } else {
            // A failed transfer is a failure the login window shows, not an empty pool.
            evt->result = 0;
            evt->message = Gbk(exception_text);
        }
    } catch (const std::exception&) {
        evt->result = 0;
        evt->message = Gbk(exception_text);
        evt->codes.clear();
    }
    DmcApi::PushEvent(evt);
}

}  // namespace

void CUrlDownloadFile::Run(const std::atomic<bool>& abort)
{
    HttpRequest request;
    request.url = m_url;
    request.abort = &abort;
    if (!HttpDownload(request, m_temp))
        return;
    // Without a separate target the download stays in m_temp and nothing is moved.
    if (!m_target.empty() && m_target != m_temp) {
        // The target is replaced whole by a rename, never left half-copied.
        std::error_code ec;
        // Staging lies beside the target, so the rename stays within one directory even when
        // m_temp is on another volume.
        const std::string staging = m_target + ".tmp";
        std::filesystem::copy_file(m_temp, staging, std::filesystem::copy_options::overwrite_existing, ec);
        if (ec)
            return;
        std::filesystem::rename(staging, m_target, ec);
        if (ec) {
            std::filesystem::remove(staging, ec);
            return;
        }
        // A failure here is ignored: the target is already in place, so the event still goes out.
        std::filesystem::remove(m_temp, ec);
    }
    auto evt = std::make_shared<app_evt_download_file>();
    evt->path = m_target;
    DmcApi::PushEvent(evt);
}

void CUrlPhoneCheck::Run(const std::atomic<bool>& abort)
{
    auto evt = std::make_shared<app_evt_check_code>();
    evt->tag = m_tag;
    try {
        const HttpReply reply = PostForm(m_url, Field("phone", m_phone), false, abort);
        if (reply.body.empty()) {
            evt->message = Gbk("请求超时");
        } else if (ReplyVal(reply.body) == 1) {
            evt->sent = true;
            evt->message = Gbk("已发送验证码");
        } else {
            evt->message = ReplyMessage(reply.body, "content");
        }
    } catch (const std::exception&) {
        evt->sent = false;
        evt->message = Gbk("获取验证码接口异常");
    }
    DmcApi::PushEvent(evt);
}

void CUrlRegPhone::Run(const std::atomic<bool>& abort)
{
    auto evt = std::make_shared<app_evt_phone_register>();
    evt->phone = m_phone;
    evt->password = m_password;
    const std::string body = Field("phone", m_phone) + "&" + Field("pass", m_password) + "&" + Field("name", m_name) +
                             "&" + Field("code", m_code);
    std::string reply;
    try {
        reply = PostForm(m_url, body, true, abort).body;
    } catch (const std::exception&) {
    }
    // An exception from PostForm leaves reply empty, so it is reported as a time-out with result
    // -1.
    FillAccountResult(*evt, reply, "content", "注册接口异常");
    DmcApi::PushEvent(evt);
}

void CUrlGetPass::Run(const std::atomic<bool>& abort)
{
    auto evt = std::make_shared<app_evt_get_pass>();
    evt->phone = m_phone;
    evt->password = m_password;
    const std::string body = Field("phone", m_phone) + "&" + Field("pass1", m_password) + "&" +
                             Field("pass2", m_password2) + "&" + Field("code", m_code);
    std::string reply;
    try {
        reply = PostForm(m_url, body, true, abort).body;
    } catch (const std::exception&) {
    }
    // The message is looked up under "status" here, where the registration uses "content".
    FillAccountResult(*evt, reply, "status", "找回密码接口异常");
    DmcApi::PushEvent(evt);
}

void CUrlSymbolPool::Run(const std::atomic<bool>& abort)
{
    RunPool<app_evt_symbol_pool>(m_url, abort, "获取优选股票接口异常");
}

void CUrlIndustryPool::Run(const std::atomic<bool>& abort)
{
    RunPool<app_evt_industry_pool>(m_url, abort, "获取行业龙头接口异常");
}
