// The web views' addresses: the cloud page's parts and their order, the fund-flow theme, the company pages per
// market, and what is escaped.
#include "app/account/cloud_http.h"
#include "app/lists/web/web_address.h"
#include "base/common/xstr.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

// The request the tests start from: a fixed moment, so that the key can be computed again for
// comparison, and neither a symbol nor a time stamp, which the cases add where they need them.
web_address::CloudRequest Cloud()
{
    web_address::CloudRequest r;
    r.base = "http://127.0.0.1:9/CLOUDWEB";
    r.target = "pick/index.html";
    r.account = {"13800000000", "secret"};
    r.moment = 1700000000;
    r.scheme = "WHITE";
    return r;
}

TEST(WebAddress, TheCloudPageCarriesSymbolThemeAndTimeInThatOrder)
{
    // Ends just behind the key's equals sign, so the key can be cut out by position: 32 characters
    // from here, and the tail after them.
    const std::string head = "http://127.0.0.1:9/CLOUDWEB/pick/index.html?appUserName=13800000000&appUserTime=1700000000&appUserKey=";
    const struct {
        bool symbol;
        const char* scheme;
        bool stamp;
        const char* tail;  // what follows the key
    } cases[] = {
        {false, "WHITE", false, ""},
        {true, "WHITE", false, "&SvcId=1&SymId=600000"},
        {true, "BLACK", true, "&SvcId=1&SymId=600000&theme=1&_=1700000000"},
        {false, "Black", false, "&theme=1"},
        {false, "REDBLACK", true, "&theme=1&_=1700000000"},
        {false, "REDWHITE", true, "&_=1700000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.scheme) + (c.symbol ? " symbol" : "") + (c.stamp ? " stamp" : ""));
        web_address::CloudRequest r = Cloud();
        // Without this the symbol stays unset, and the address must then leave out both SvcId and
        // SymId instead of sending them empty.
        if (c.symbol) r.symbol = symbol_info{1, "600000"};
        r.scheme = c.scheme;
        r.timeStamp = c.stamp;
        const std::string url = web_address::Cloud(r);
        // Stops the test when the head is wrong, because the cuts below count from its length and
        // substr throws once the start lies beyond the end.
        ASSERT_EQ(url.substr(0, head.size()), head);
        const std::string key = url.substr(head.size(), 32);
        EXPECT_TRUE(std::regex_match(key, std::regex("[0-9A-F]{32}"))) << key;
        EXPECT_EQ(key, CCloudHttp::MakeIdentity("13800000000", "secret", 1700000000));
        EXPECT_EQ(url.substr(head.size() + 32), c.tail);
    }
}

TEST(WebAddress, ValuesFromTheUserAndTheSymbolAreEncodedAndTheKeyIsNot)
{
    web_address::CloudRequest r = Cloud();
    // The name is held in GBK but goes out as the percent-encoded bytes of UTF-8: the first
    // character becomes %E5%BC%A0. The ampersand and the equals sign become %26 and %3D, so a name
    // cannot start a parameter of its own.
    r.account.user = XStr::UTF82GBK("张三&x=1");
    r.symbol = symbol_info{1, "A B"};
    const std::string url = web_address::Cloud(r);
    EXPECT_NE(url.find("appUserName=%E5%BC%A0%E4%B8%89%26x%3D1&"), std::string::npos) << url;
    EXPECT_NE(url.find("&SymId=A+B"), std::string::npos) << url;
    // The page computes the key from the name as the user typed it.
    EXPECT_NE(url.find("&appUserKey=" + CCloudHttp::MakeIdentity(r.account.user, "secret", r.moment)), std::string::npos);

    // The symbol comes before the market here, the reverse of the cloud page's order.
    EXPECT_EQ(web_address::FundFlow("http://h/FUNFLOW", symbol_info{2, "6&0"}), "http://h/FUNFLOW/fundFlow/?symId=6%260&svcId=2");
}

TEST(WebAddress, OnlyLightSchemesGiveTheFundFlowItsTheme)
{
    EXPECT_EQ(web_address::FundFlow("http://h/FUNFLOW", symbol_info{1, "000001"}), "http://h/FUNFLOW/fundFlow/?symId=000001&svcId=1");
    // The rule is the opposite of the cloud page's, where the dark schemes get theme=1. Names
    // count in either case, and an unknown or empty one gives no theme.
    for (const char* light : {"WHITE", "REDWHITE", "White"}) EXPECT_EQ(web_address::FundFlowTheme(light), "&theme=1") << light;
    for (const char* other : {"BLACK", "REDBLACK", "Black", "BLUE", ""}) EXPECT_EQ(web_address::FundFlowTheme(other), "") << other;
}

TEST(WebAddress, CompanyPagesByMarketAndIndex)
{
    // The market picks the prefix: 1 and 3 give sz, 2 and 4 sh, 5 and 11 future, 10 bj with a
    // start page of its own. The index flag goes before the market, so market 1 gives indx.
    const struct {
        uint8_t market;
        bool index;
        const wchar_t* page;  // null: nothing is loaded
    } cases[] = {
        {1, false, L"http://h/F10/sz000001/cpbdhome.shtml"},  {3, false, L"http://h/F10/sz000001/cpbdhome.shtml"},
        {2, false, L"http://h/F10/sh000001/cpbdhome.shtml"},  {4, false, L"http://h/F10/sh000001/cpbdhome.shtml"},
        {10, false, L"http://h/F10/bj000001/cwfxhome.shtml"}, {5, false, L"http://h/F10/future000001/cpbdhome.shtml"},
        {11, false, L"http://h/F10/future000001/cpbdhome.shtml"}, {1, true, L"http://h/F10/indx000001/zsgkhome.shtml"},
        {0, false, nullptr},                                  {12, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.market) + (c.index ? " index" : ""));
        const auto page = web_address::WebF10("http://h/F10", symbol_info{c.market, "000001"}, c.index);
        if (!c.page) {
            EXPECT_FALSE(page.has_value());
            continue;
        }
        // The value is read only after this check, since reading an empty optional is undefined.
        ASSERT_TRUE(page.has_value());
        EXPECT_EQ(*page, c.page);
    }
}

}  // namespace
