/*
 * Checks how servers, service addresses and proxy settings are loaded, and how the proxy password
 * is kept on disk. The server list depends on Net.xml and the proxy on the user's NetSetting.xml,
 * which is not taken over when Net.xml fails to load. CNetConfig is given a CUserInfo and puts its
 * current name into an address when the address is asked for. Save writes the password in a
 * protected form, and the tests read it back with a new object and within a second installation.
 */
#include "app/config/net_config.h"

#include "app/config/proxy_password.h"
#include "app/config/user_info.h"
#include "base/common/xstr.h"
#include "tests/app/config/config_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The configuration returns text in code page 936 while the literals here are UTF-8, so expected
// values have to be converted before they are compared.
std::string gbk(const char* utf8) { return XStr::UTF82GBK(utf8); }

// The "Pass" attribute as the file holds it.
std::string stored_pass(const config_fixture& tree) {
    const std::string file = read_file(tree.user_path("NetSetting.xml"));
    const size_t at = file.find("Pass=\"");
    if (at == std::string::npos) return "<none>";
    // Six is the length of Pass=" with its quote. With the attribute at 10 and the closing quote
    // at 19, the value starts at 16 and has 19 - 6 - 10 = 3 characters.
    return file.substr(at + 6, file.find('"', at + 6) - at - 6);
}

}  // namespace

TEST(NetConfigTest, ServersAreTakenWholeOrNotAtAll) {
    config_fixture tree;
    tree.write_all();
    CUserInfo user;
    CNetConfig config(&user);
    ASSERT_TRUE(config.Load());
    ASSERT_EQ(config.GetServerCount(), 2);
    struct Case {
        int index;
        std::string name, addr;
        int32_t port;
    };
    // The indexes -1 and 2 lie just outside the two servers. They must give empty strings and port
    // 0 instead of reading beyond the list.
    for (const Case& c : {Case{0, gbk("本地主站"), "127.0.0.1", 7709}, Case{1, gbk("备用主站"), "localhost", 7710},
                          Case{-1, "", "", 0}, Case{2, "", "", 0}}) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(config.GetServerName(c.index), c.name);
        EXPECT_EQ(config.GetServerAddr(c.index), c.addr);
        EXPECT_EQ(config.GetServerPort(c.index), c.port);
    }
    EXPECT_EQ(config.GetUpdateUrl(), "http://127.0.0.1:8080/update/");
    EXPECT_EQ(config.GetCloudDataUrl(), "http://127.0.0.1:8080/cloud");  // the later of two
    EXPECT_EQ(config.GetHelpUrl(), "");
    EXPECT_EQ(config.GetF10Url(), "");
}

TEST(NetConfigTest, PlaceholderTakesTheUserNameEncodedForAQuery) {
    config_fixture tree;
    tree.write_all();
    CUserInfo user;
    CNetConfig config(&user);
    ASSERT_TRUE(config.Load());
    struct Case {
        std::string user;
        std::string encoded;
    };
    // Base64 of the names: "Pz8/" and "+/8=" for the bytes 3F 3F 3F and FB FF.
    for (const Case& c : {Case{"", ""}, Case{"13800138000", "MTM4MDAxMzgwMDA%3D"}, Case{"???", "Pz8%2F"},
                          Case{"\xFB\xFF", "%2B%2F8%3D"}, Case{"$PHONENUM$", "JFBIT05FTlVNJA%3D%3D"}}) {
        SCOPED_TRACE(c.user);
        // The name is changed after Load and the next address must already show it, so the
        // replacement cannot be done once while loading.
        user.SetUserName(c.user);
        // The placeholder occurs twice and both places are filled. The name is turned into Base64
        // first and then escaped for the query, so that +, / and = become %2B, %2F and %3D; a name
        // that is itself the placeholder text is encoded like the others.
        EXPECT_EQ(config.GetVideoUrl(), "http://127.0.0.1:8080/video?u=" + c.encoded + "&again=" + c.encoded);
        EXPECT_EQ(config.GetLiveUrl(), "http://127.0.0.1:8080/live");
        EXPECT_EQ(config.GetLiveSchoolUrl(), "");
    }
}

TEST(NetConfigTest, WithoutNetXmlNoServerAndNoProxyIsRead) {
    struct Case {
        const char* what;
        std::string net;
    };
    for (const Case& c : {Case{"missing", ""}, Case{"truncated", fixture_docs::truncated(fixture_docs::net())},
                          Case{"wrong version", fixture_docs::with_root(fixture_docs::net(), "NET_V2")}}) {
        SCOPED_TRACE(c.what);
        config_fixture tree;
        tree.write_all();
        if (c.net.empty())
            std::filesystem::remove(tree.sys_path("Net.xml"));
        else
            tree.write_sys("Net.xml", c.net);
        CUserInfo user;
        CNetConfig config(&user);
        EXPECT_FALSE(config.Load());
        EXPECT_EQ(config.GetServerCount(), 0);
        EXPECT_EQ(config.GetServerName(0), "");
        // write_all also lays down a proxy file with type 3 and a password. Type 0 therefore shows
        // that this file was passed over, not that it was missing.
        EXPECT_EQ(config.GetProxyType(), 0);
        EXPECT_EQ(config.GetProxyPass(), "");
    }
}

TEST(NetConfigTest, ProxySettings) {
    struct Case {
        const char* what;
        std::string setting;  // empty: no file
        int32_t type;
        std::string addr, user, pass;
    };
    const std::string plain = fixture_docs::net_setting_plain("旧密码pw");
    // The prefix {AES} decides how the password is read: without it the text is taken as it
    // stands, with it a text that cannot be decoded gives an empty password. Type, address and
    // user survive such a password. A wrong root or a cut file, in contrast, drops the whole
    // proxy.
    const Case cases[] = {
        {"no file", "", 0, "", "", ""},
        {"plain password of an older file", plain, 3, "127.0.0.1:1080", gbk("代理用户"), gbk("旧密码pw")},
        {"damaged protected password", fixture_docs::net_setting_plain("{AES}AAAA"), 3, "127.0.0.1:1080", gbk("代理用户"), ""},
        {"protected text that is no Base64", fixture_docs::net_setting_plain("{AES}**"), 3, "127.0.0.1:1080", gbk("代理用户"), ""},
        {"no attributes", "<NETSETTING_V1><PROXY/></NETSETTING_V1>", 0, "", "", ""},
        {"the last PROXY wins", R"(<NETSETTING_V1><PROXY Type="1" Addr="a:1"/><PROXY Type="4" Addr="b:2"/></NETSETTING_V1>)", 4,
         "b:2", "", ""},
        {"wrong root", fixture_docs::with_root(plain, "NETSETTING"), 0, "", "", ""},
        {"truncated", fixture_docs::truncated(plain), 0, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        config_fixture tree;
        tree.write_sys("Net.xml", fixture_docs::net());
        if (!c.setting.empty()) tree.write_user("NetSetting.xml", c.setting);
        CUserInfo user;
        CNetConfig config(&user);
        // Load succeeds in every case here, because a missing or broken proxy file does not count
        // as a failure as long as Net.xml is good.
        ASSERT_TRUE(config.Load());
        EXPECT_EQ(config.GetProxyType(), c.type);
        EXPECT_EQ(config.GetProxyAddr(), c.addr);
        EXPECT_EQ(config.GetProxyUser(), c.user);
        EXPECT_EQ(config.GetProxyPass(), c.pass);
    }
}

TEST(NetConfigTest, PasswordIsWrittenProtectedAndReadBack) {
    config_fixture tree;
    tree.write_all();
    CUserInfo user;
    CNetConfig config(&user);
    ASSERT_TRUE(config.Load());
    const std::string old_password = gbk("旧密码pw");
    ASSERT_EQ(config.GetProxyPass(), old_password);
    ASSERT_TRUE(config.Save());  // the old plain value goes out protected
    const std::string first = stored_pass(tree);
    EXPECT_TRUE(proxy_password::is_protected(first)) << first;
    // (Not a search for "pw" alone: a random base64 text holds those two letters now and then.)
    EXPECT_EQ(first.find(old_password), std::string::npos);
    EXPECT_EQ(read_file(tree.user_path("NetSetting.xml")).find(XStr::GBK2UTF8(old_password)), std::string::npos);

    // A fresh IV each time: the same password never gives the same text.
    ASSERT_TRUE(config.Save());
    EXPECT_NE(stored_pass(tree), first);

    // The lengths are 1, 40 and 4 bytes, which lie below and well above one AES block of 16 bytes,
    // so padding and several blocks both take part.
    for (const std::string& password : {std::string("p"), std::string(40, 'x'), gbk("密码")}) {
        config.SetProxyType(4);
        config.SetProxyAddr("127.0.0.1:3128");
        config.SetProxyUser("u");
        config.SetProxyPass(password);
        ASSERT_TRUE(config.Save());
        // A new object has no values of its own, so what it returns must come from the file.
        CNetConfig back(&user);
        ASSERT_TRUE(back.Load());
        EXPECT_EQ(back.GetProxyType(), 4);
        EXPECT_EQ(back.GetProxyAddr(), "127.0.0.1:3128");
        EXPECT_EQ(back.GetProxyUser(), "u");
        EXPECT_EQ(back.GetProxyPass(), password);
    }
    const std::string file = read_file(tree.user_path("NetSetting.xml"));
    // The expected text stops right after the prefix, since the rest differs from one save to the
    // next.
    EXPECT_NE(file.find("<NETSETTING_V1>\n\t<PROXY Type=\"4\" Addr=\"127.0.0.1:3128\" User=\"u\" Pass=\"{AES}"), std::string::npos) << file;
}

TEST(NetConfigTest, APasswordOfAnotherInstallationReadsAsEmpty) {
    config_fixture tree;
    tree.write_all();
    CUserInfo user;
    CNetConfig config(&user);
    config.Load();
    config.SetProxyPass("secret");
    ASSERT_TRUE(config.Save());
    const std::string saved = read_file(tree.user_path("NetSetting.xml"));

    config_fixture other;  // another installation: another key
    other.write_all();
    // Replaces the proxy file that write_all has just made, so the password in this tree is the
    // one protected in the first.
    other.write_user("NetSetting.xml", saved);
    CNetConfig copied(&user);
    ASSERT_TRUE(copied.Load());
    EXPECT_EQ(copied.GetProxyType(), 3);
    // The foreign password is lost but the load succeeds and the other proxy settings remain; the
    // user merely has to enter the password again.
    EXPECT_EQ(copied.GetProxyPass(), "");
}
