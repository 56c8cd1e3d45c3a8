/*
 * Registers the GET routes of the web views and builds their HTML on request. A handler takes what
 * it needs from the path or the query, makes a body and hands it to page(), which adds the common
 * frame. The handlers keep no state between requests; company data comes from the source given at
 * registration.
 */
#include "tools/web-server/web_pages.h"

#include <httplib.h>

#include "tools/web-server/company_web_page.h"

namespace web_server {

namespace {

// The title is escaped here but the body goes in as it is, so callers must escape request text
// before they put it into the body.
void page(httplib::Response& res, const std::string& title, const std::string& body)
{
    res.set_content("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + html_escaped(title) +
                        "</title></head><body><h1>" + html_escaped(title) + "</h1>" + body + "</body></html>",
                    "text/html; charset=utf-8");
}

// The market a company page's address names; 0 for one without companies.
uint8_t market_of_prefix(const std::string& prefix)
{
    // The route also lets the prefixes future and indx through; they end up as 0.
    return prefix == "sz" ? 0x01 : prefix == "sh" ? 0x02 : prefix == "bj" ? 0x0A : 0;
}

const std::string no_information = "暂无此产品F10资料";

// Enough paragraphs that the page scrolls.
std::string paragraphs(const std::string& subject)
{
    std::string body;
    for (int i = 1; i <= 40; ++i) body += "<p>" + html_escaped(subject) + " 第" + std::to_string(i) + "段</p>";
    return body;
}

}  // namespace

std::string f10_title(const std::string& code) { return code + " 公司资料"; }

void add_web_pages(httplib::Server& http, company_source companies)
{
    // /F10/sz000001/cpbdhome.shtml, /F10/bj830799/cwfxhome.shtml, /F10/indx000001/zsgkhome.shtml ...
    http.Get(R"(/F10/(sz|sh|bj|future|indx)([A-Za-z0-9]+)/(cpbdhome|cwfxhome|zsgkhome)\.shtml)",
             [companies](const httplib::Request& req, httplib::Response& res) {
                 const std::string code = req.matches[2].str();
                 const uint8_t market = market_of_prefix(req.matches[1].str());
                 // The source is asked only for a known market and when one was given, since
                 // calling an empty std::function throws. For /F10/sz000001/cpbdhome.shtml it gets
                 // market 1 and code "000001"; for /F10/indx000001/zsgkhome.shtml it is not called
                 // and the page reports no information.
                 const auto sheet = market && companies ? companies(market, code) : std::nullopt;
                 page(res, f10_title(code),
                      sheet ? company_page_body(*sheet) : "<p>" + html_escaped(no_information) + "</p>");
             });
    http.Get("/FUNFLOW/fundFlow/", [](const httplib::Request& req, httplib::Response& res) {
        const std::string code = req.get_param_value("symId");
        // The presence of theme counts, not its value.
        const std::string theme = req.has_param("theme") ? " 浅色" : "";
        page(res, code + " 资金流向" + theme, "<p>市场 " + html_escaped(req.get_param_value("svcId")) + "</p>");
    });
    // The cloud page names the user it was signed for, never the key.
    http.Get(R"(/CLOUDWEB/(.*))", [](const httplib::Request& req, httplib::Response& res) {
        // Signed means an appUserKey of exactly 32 characters; a missing one reads as empty and
        // gives the unsigned text.
        const bool signed_in = req.get_param_value("appUserKey").size() == 32;
        page(res, "云页面 " + req.matches[1].str(),
             "<p>" + html_escaped(req.get_param_value("appUserName")) + (signed_in ? " 已签名" : " 未签名") + "</p>");
    });
    const std::pair<const char*, const char*> plain[] = {
        {"/INVESTMENTVIEW", "投资观点"}, {"/LIVE", "直播"}, {"/LIVESCHOOL", "直播课堂"}, {"/MARKETFLASH", "市场快讯"}};
    for (const auto& [path, title] : plain) {
        // The handler captures its own copy of the title, because it runs long after this
        // function's locals are gone.
        const std::string text = title;
        http.Get(path, [text](const httplib::Request&, httplib::Response& res) { page(res, text, paragraphs(text)); });
    }
}

}  // namespace web_server
