// The pages of the terminal's web views: every address the terminal is given answers with a page whose title
// names what it shows; a company page that is not one of the three kinds is not found.
#include "tools/web-server/web_pages.h"
#include "tools/web-server/web_server.h"

#include <httplib.h>

#include <gtest/gtest.h>

namespace {

std::string Title(const std::string& body)
{
    const size_t start = body.find("<title>"), end = body.find("</title>");
    return start == std::string::npos || end == std::string::npos ? "" : body.substr(start + 7, end - start - 7);
}

TEST(WebPages, EveryAddressOfTheWebViewsAnswersWithItsPage)
{
    web_server::web_server server{web_server::server_options{}};
    ASSERT_TRUE(server.start());
    httplib::Client client("127.0.0.1", server.port());
    const struct {
        const char* path;
        std::string title;  // empty: not found
    } cases[] = {
        {"/F10/sz000001/cpbdhome.shtml", web_server::f10_title("000001")},
        {"/F10/bj830799/cwfxhome.shtml", web_server::f10_title("830799")},
        {"/F10/indx000300/zsgkhome.shtml", web_server::f10_title("000300")},
        {"/F10/sz000001/other.shtml", ""},
        {"/FUNFLOW/fundFlow/?symId=600000&svcId=2", "600000 资金流向"},
        {"/FUNFLOW/fundFlow/?symId=600000&svcId=2&theme=1", "600000 资金流向 浅色"},
        {"/CLOUDWEB/pick?appUserName=a&appUserTime=1&appUserKey=0123456789ABCDEF0123456789ABCDEF", "云页面 pick"},
        {"/INVESTMENTVIEW", "投资观点"},
        {"/LIVE?user=x", "直播"},
        {"/LIVESCHOOL", "直播课堂"},
        {"/MARKETFLASH", "市场快讯"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto reply = client.Get(c.path);
        ASSERT_TRUE(reply);
        if (c.title.empty()) {
            EXPECT_EQ(reply->status, 404);
            continue;
        }
        EXPECT_EQ(reply->status, 200);
        EXPECT_EQ(Title(reply->body), c.title);
    }
    // The cloud page never shows the key it was given.
    const auto cloud = client.Get("/CLOUDWEB/pick?appUserName=a&appUserKey=0123456789ABCDEF0123456789ABCDEF");
    ASSERT_TRUE(cloud);
    EXPECT_EQ(cloud->body.find("0123456789ABCDEF"), std::string::npos);
    server.stop();
}

}  // namespace
