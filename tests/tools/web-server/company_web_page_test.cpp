// The web company page of a code tells what the quote server's text page of it tells: the same
// name, fields and table rows, cell for cell; a code without a company gets a page that says so.
#include "tools/quote-server/company_pages.h"
#include "tools/quote-server/company_sheet.h"
#include "tools/web-server/web_server.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <sstream>

#include "base/clock.h"
#include "base/common/xstr.h"
#include "tests/support/temp_folder.h"
#include "tools/quote-server/generated_companies.h"
#include "tools/quote-server/market_data_generator.h"

namespace {

// A company made by hand. Its texts are stored in GBK, as in the universe's own records, while the
// page is searched for the same name in UTF-8.
quote_server::listed_security shanghai_company()
{
    quote_server::listed_security s;
    s.market = 2;
    s.code = "600123";
    s.name = XStr::UTF82GBK("岱萃股份");
    s.full_name = XStr::UTF82GBK("岱萃新材料股份有限公司");
    s.listed = qen::xdate(20030917);
    s.total_shares = 1.26e9;
    s.tradable_shares = 1.1e9;
    s.issue_price = 6.8;
    return s;
}

// The row must match the page's markup byte for byte: {"a", "b"} with "td" gives
// <tr><td>a</td><td>b</td></tr>. An attribute on a cell of the page or a blank between its tags
// would break the match.
std::string cells(const char* tag, const std::vector<std::string>& row)
{
    std::string html = "<tr>";
    for (const std::string& cell : row)
        html += std::string("<") + tag + ">" + cell + "</" + tag + ">";
    return html + "</tr>";
}

// Every line of the text page is on the web page: its "label: value" fields, and its table
// rows whose cells stand two or more spaces apart.
void ExpectEveryLineOnTheWebPage(const std::string& gbk_text, const std::string& html)
{
    // The text page is GBK and the web page UTF-8, so the text is converted before any search.
    std::istringstream text(XStr::GBK2UTF8(gbk_text));
    // One blank belongs to a cell's text; only two or more part the cells.
    const std::regex apart(" {2,}");
    int rows = 0;
    for (std::string line; std::getline(text, line);) {
        // Fields and table rows are indented by four blanks, and lines that are not are passed
        // over.
        if (line.rfind("    ", 0) != 0)
            continue;
        line = line.substr(4);
        // The split is at the first ": ", so a value may hold another: "a: b: c" gives "a" and "b:
        // c". A line without one is taken as a table row.
        const size_t colon = line.find(": ");
        std::vector<std::string> row;
        if (colon != std::string::npos)
            row = {line.substr(0, colon), line.substr(colon + 2)};
        else
            row = {std::sregex_token_iterator(line.begin(), line.end(), apart, -1), std::sregex_token_iterator()};
        if (row.size() < 2)
            continue;  // a table's caption
        ++rows;
        SCOPED_TRACE(line);
        // The whole row is searched for at once, so the cells must stand in the same order with
        // none between them. Either tag will do because the text does not show which row is a
        // table's head.
        EXPECT_TRUE(html.find(cells("td", row)) != std::string::npos || html.find(cells("th", row)) != std::string::npos);
    }
    // Without this, a text whose layout had changed would give no rows and pass unchecked.
    EXPECT_GT(rows, 40) << "the text page's fields and tables were read";
}

TEST(CompanyWebPage, EveryFieldAndRowOfTheTextPageIsOnTheWebPage)
{
    const quote_server::listed_security company = shanghai_company();
    // Both pages are made from this one sheet, so a difference between them can only come from how
    // each is written.
    const auto sheet = quote_server::company_sheet_of(21, company, 18.6, {{qen::xdate(20230706), 2.5, 3, 0, 0}},
                                                      qen::xdate(20240515), {"机械设备", "工程机械", "江苏板块"});
    web_server::server_options options;
    // Answers for the one company only, so the page is filled only if the server turns "sh600123"
    // into market 2 and code 600123. The locals it refers to are declared before the server and
    // outlive it.
    options.companies = [&](uint8_t market, const std::string& code) -> std::optional<quote_server::company_sheet> {
        if (market == company.market && code == company.code)
            return sheet;
        return std::nullopt;
    };
    web_server::web_server server(options);
    ASSERT_TRUE(server.start());
    httplib::Client client("127.0.0.1", server.port());

    const auto reply = client.Get("/F10/sh600123/cpbdhome.shtml");
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->status, 200);
    EXPECT_NE(reply->body.find("岱萃股份(600123)"), std::string::npos);
    ExpectEveryLineOnTheWebPage(quote_server::company_page_text(sheet), reply->body);
    server.stop();
}

// The two programs each derive the market from the seed: the web server's page of a stock tells
// what the page the quote server generated and serves tells.
TEST(CompanyWebPage, TheWebServerTellsWhatTheQuoteServerGenerated)
{
    // The clock is fixed to the same day that is passed as today below, so the result does not
    // depend on when the test runs.
    qen::manual_clock clock;
    qen::scoped_clock installed(clock);
    clock.set_local(2024, 3, 15, 10, 0, 0);
    const qen::xdate today(20240315);
    quote_server::data_options data;
    data.seed = 12;
    data.stock_symbols = 4;
    data.futures_symbols = 1;
    data.day_history_days = 40;
    data.minute_history_days = 1;
    temp_folder folder;
    ASSERT_TRUE(quote_server::generate_market_data(folder.path(), data, today));
    // The page as the generator stored it, read as raw bytes because it is GBK.
    std::ifstream in(folder.path() + "/Dat/F10/01/100002_1.F10", std::ios::binary);
    const std::string stored{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A file that is missing or elsewhere reads as empty and ends the test here.
    ASSERT_FALSE(stored.empty());

    // Gets only the options and the day, not the folder, so a matching page must have been derived
    // anew. Both have to be the same as for the generator.
    const auto companies = std::make_shared<quote_server::generated_companies>(data, today);
    web_server::server_options options;
    // The shared pointer is captured by value, so the companies live as long as any copy of this
    // function.
    options.companies = [companies](uint8_t market, const std::string& code) { return companies->find(market, code); };
    web_server::web_server server(options);
    ASSERT_TRUE(server.start());
    httplib::Client client("127.0.0.1", server.port());
    const auto reply = client.Get("/F10/sz100002/cpbdhome.shtml");
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->status, 200);
    ExpectEveryLineOnTheWebPage(stored, reply->body);
    server.stop();
}

TEST(CompanyWebPage, ACodeWithoutACompanySaysSoAndNoPageHoldsFillerText)
{
    web_server::server_options options;
    options.companies = [](uint8_t, const std::string&) { return std::optional<quote_server::company_sheet>(); };
    web_server::web_server server(options);
    ASSERT_TRUE(server.start());
    httplib::Client client("127.0.0.1", server.port());
    // A stock, an index, a future and a Beijing stock, over three page names: each must answer
    // with status 200 and the notice, not with an error.
    for (const char* path : {"/F10/sz000001/cpbdhome.shtml", "/F10/indx000300/zsgkhome.shtml",
                             "/F10/futureIF2406/cpbdhome.shtml", "/F10/bj830799/cwfxhome.shtml"}) {
        SCOPED_TRACE(path);
        const auto reply = client.Get(path);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 200);
        EXPECT_NE(reply->body.find("暂无此产品F10资料"), std::string::npos);
        EXPECT_EQ(reply->body.find("第1段"), std::string::npos);
    }
    server.stop();
}

}  // namespace
