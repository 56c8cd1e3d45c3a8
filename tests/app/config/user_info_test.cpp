/*
 * Saves and loads CUserInfo records through user.bin and compares the stored text, the plain bytes
 * and the fields that come back. Each fixture test starts with its own tree and a known key, so
 * the enciphered text is predictable. CUserInfo also saves itself when destroyed, so the scopes in
 * these tests decide when the file changes, and the checks are placed with that in mind. Damaged,
 * missing and unwritable files are covered too, and the last test follows a login and a proxy
 * password through a change of key.
 */
#include "app/config/user_info.h"

#include "app/config/config.h"
#include "app/config/net_config.h"

#include "base/base64.h"
#include "base/common/xcrpy.h"
#include "base/damaged_files.h"
#include "tests/app/config/config_fixture.h"

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// A fixed installation key (bytes 00..0f) so that the saved texts can be compared byte for byte
// with texts made independently of this code.
class UserInfoTest : public ::testing::Test {
protected:
    // The key has to be written before a test creates its first record. It is built as a string
    // with its length, because its first byte is zero and would end a C string.
    UserInfoTest() {
        std::string key;
        for (int i = 0; i < 16; ++i) key.push_back(static_cast<char>(i));
        tree.write_sys("Cipher.key", key);
    }

    std::string file() const {
        std::ifstream in(tree.sys_path("user.bin"), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The plain record of the saved file, terminator removed.
    std::string plain() const {
        qen::binbuffer cipher;
        std::string out;
        // EXPECT is used because ASSERT returns without a value and cannot stand in a function
        // that returns a string.
        EXPECT_TRUE(qen::base64().decode(file().c_str(), cipher));
        EXPECT_TRUE(XCrpy::AES_Decrypt(CUserInfo::kDefaultIv, cipher.to_string(), out));
        return out;
    }

    config_fixture tree;
};

std::string golden(const char* name) {
    std::ifstream in(std::string(QEN_SOURCE_DIR) + "/tests/app/config/golden/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A record that differs from every field of a loaded one.
void fill_previous(CUserInfo& user) {
    // These values are there to be overwritten: after a Load, a field that still has its value
    // here was not read from the file.
    user.SetUserName("old");
    user.SetPassword("oldpw");
    user.SetServerIndex(9);
    user.SetRemember(1);
    user.SetMarkets({7});
}

}  // namespace

TEST_F(UserInfoTest, SavedTextsMatchTheFileFormat) {
    const std::string zhang = "\xd5\xc5\xc8\xfd";  // "张三" in code page 936
    struct Case {
        const char* what;
        int32_t remember;
        std::string expected;
    };
    const Case cases[] = {
        {"empty record", -1, golden("user_empty.bin")},
        {"remembered password is stored", 1, "Xjf0TkG7SLJUtopaCTQMVgzn53whwmsX1N51PVZ9kAf="},
        {"password left out without the flag", 0, "nMAumgdG5CR2JRFe3xuG18CL2g8Pxfy+Uqbz2Fwc5sf="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CUserInfo user;
        // A remember value of -1 marks the case in which no field is set.
        if (c.remember >= 0) {
            user.SetUserName(zhang);
            user.SetPassword("pw");
            user.SetServerIndex(2);
            user.SetRemember(c.remember);
            user.SetMarkets({1, 2});
        }
        // An explicit Save writes even an empty record, unlike the save at destruction, which
        // skips one.
        ASSERT_TRUE(user.Save());
        EXPECT_EQ(file(), c.expected);
        EXPECT_EQ(user.GetPassword(), c.remember >= 0 ? "pw" : "");  // memory keeps it
        struct stat st {};
        ASSERT_EQ(::stat(tree.sys_path("user.bin").c_str(), &st), 0);
        // Only the owner may read or write the file, in each of the cases.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    // 24 base64 characters hold one 16-byte cipher block. The check also catches an expected file
    // that was not found, since that reads as an empty string.
    EXPECT_EQ(golden("user_empty.bin").size(), 24u);
}

TEST_F(UserInfoTest, RecordsRoundTrip) {
    struct Case {
        const char* what;
        std::string name;
        std::vector<uint8_t> markets;
        std::string name_prefix;  // how the name's length is written
    };
    std::vector<uint8_t> many(300);
    // The product wraps at 256, so i = 37 gives 259 - 256 = 3. As 7 is odd, the first 256 entries
    // take every byte value once, zero included.
    for (size_t i = 0; i < many.size(); ++i) many[i] = static_cast<uint8_t>(i * 7);
    // 254 still fits the single length byte, FE. 255 needs the escape FF, followed by the length
    // as four bytes, lowest first: FF 00 00 00. The prefixes are built with explicit sizes because
    // of the zero bytes. The last name has two characters but four bytes, hence 04.
    const Case cases[] = {
        {"254-byte name: one length byte", std::string(254, 'a'), {1}, std::string("\xfe", 1)},
        {"255-byte name: escape and 32-bit length", std::string(255, 'b'), {}, std::string("\xff\xff\x00\x00\x00", 5)},
        {"300 markets", "\xd5\xc5\xc8\xfd", many, std::string("\x04", 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            // The inner scope ends the writer, and with it its save at destruction, before the
            // file is examined.
            CUserInfo user;
            user.SetUserName(c.name);
            user.SetPassword("\xc3\xdc\xc2\xeb");  // "密码"
            user.SetServerIndex(-3);
            user.SetRemember(1);
            user.SetMarkets(c.markets);
            ASSERT_TRUE(user.Save());
        }
        EXPECT_EQ(plain().substr(0, c.name_prefix.size()), c.name_prefix);
        CUserInfo loaded;
        // With old values in place, the case without markets also shows that loading an empty list
        // replaces {7} and does not leave it standing.
        fill_previous(loaded);
        ASSERT_TRUE(loaded.Load());
        EXPECT_EQ(loaded.GetUserName(), c.name);
        EXPECT_EQ(loaded.GetPassword(), "\xc3\xdc\xc2\xeb");
        EXPECT_EQ(loaded.GetServerIndex(), -3);
        EXPECT_EQ(loaded.GetRemember(), 1);
        EXPECT_EQ(loaded.GetMarkets(), c.markets);
    }
}

TEST_F(UserInfoTest, AFileWithoutMarketsTakesTheProductKindsMarkets) {
    // name "ab", no password, server 1, flag 0, no market list: the older file form.
    const std::string old_file = "B0b4vgcEHHV9EKR7Qrw7gg==";
    struct Case {
        int kind;
        std::vector<uint8_t> markets;
    };
    const Case cases[] = {{0, {1, 2}}, {1, {1, 2}}, {2, {}}, {3, {16}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // The old form is written again for each case, because the record of the case before saved
        // itself over it in the new form.
        tree.write_sys("user.bin", old_file);
        // The product kind comes from a callable. It refers to the loop's case, which outlives the
        // record.
        CUserInfo user([&] { return c.kind; });
        fill_previous(user);
        ASSERT_TRUE(user.Load());
        EXPECT_EQ(user.GetUserName(), "ab");
        EXPECT_EQ(user.GetServerIndex(), 1);
        // For kind 2 the result is an empty list, not the {7} that was there before the load.
        EXPECT_EQ(user.GetMarkets(), c.markets);
    }
}

TEST_F(UserInfoTest, DamagedFilesFailKeepingTheFieldsNotRead) {
    struct Case {
        const char* what;
        std::string text;
        std::string name, password;
        int32_t server;
        std::vector<uint8_t> markets;
    };
    // The first three texts fail before a field is read, so every old value stays. In the second,
    // 20 characters decode to 15 bytes, one short of a block. The last two fail part way: fields
    // already read keep their new values, and the server index cut in half keeps its old 9.
    const Case cases[] = {
        {"not base64", "6YPH4Xv2*onjojIxAWtWmw==", "old", "oldpw", 9, {7}},
        {"not a whole block", "AAECAwQFBgcICQoLDA0O", "old", "oldpw", 9, {7}},
        {"wrong padding", "AAECAwQFBgcICQoLDA0ODw==", "old", "oldpw", 9, {7}},
        // name "ab", password "x", then two bytes of the server index
        {"record ends in the server index", "EkAYSLVcvXeAfBX1M2xczg==", "ab", "x", 9, {7}},
        // five markets announced, one present
        {"market list cut short", "i2NIMAsAzTz0UyLyd245Wm7jt9MGC25EL3LK+cVGQzU=", "ab", "", 1, {9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tree.write_sys("user.bin", c.text);
        // The list belongs to the whole process and is emptied by reading it; entries left by
        // another test would upset the count of one below.
        qen::damaged::take_set_aside();  // what earlier tests of the process set aside
        CUserInfo user;
        fill_previous(user);
        EXPECT_FALSE(user.Load());
        EXPECT_EQ(user.GetUserName(), c.name);
        EXPECT_EQ(user.GetPassword(), c.password);
        EXPECT_EQ(user.GetServerIndex(), c.server);
        EXPECT_EQ(user.GetMarkets(), c.markets);
        const auto set_aside = qen::damaged::take_set_aside();
        ASSERT_EQ(set_aside.size(), 1u);
        EXPECT_EQ(read_text(set_aside[0].kept), c.text) << "kept whole beside the record";
        EXPECT_FALSE(std::filesystem::exists(tree.sys_path("user.bin"))) << "the exit's save cannot replace it";
        // The record saves itself at the end of this pass; the next case writes its own text over
        // that file.
        fill_previous(user);
    }
}

TEST_F(UserInfoTest, MissingFileAndFailedWrites) {
    CUserInfo user;
    fill_previous(user);
    // Without a file Load fails and leaves the fields as they were.
    EXPECT_FALSE(user.Load());
    EXPECT_EQ(user.GetUserName(), "old");

    ASSERT_TRUE(user.Save());
    const std::string before = file();
    // A directory of that name stops Save before it replaces user.bin, so the saved bytes must
    // stay the same.
    std::filesystem::create_directory(tree.sys_path("user.bin.tmp"));  // the temporary file cannot be made
    user.SetUserName("new");
    EXPECT_FALSE(user.Save());
    EXPECT_EQ(file(), before);
    // The name has to be free again before the record is destroyed at the end of the test, because
    // that saves once more.
    std::filesystem::remove(tree.sys_path("user.bin.tmp"));
}

TEST_F(UserInfoTest, EveryCopySavesItselfWhenItGoes) {
    {
        // There is no call to Save here; the destructor writes the file.
        CUserInfo user;
        user.SetUserName("kept");
    }
    CUserInfo loaded;
    ASSERT_TRUE(loaded.Load());
    EXPECT_EQ(loaded.GetUserName(), "kept");
    EXPECT_EQ(loaded.GetMarkets(), std::vector<uint8_t>{});
}

TEST_F(UserInfoTest, ARecordHoldingNothingLeavesTheSavedOneWhenItGoes) {
    {
        CUserInfo saved;
        saved.SetUserName("kept");
    }
    const std::string before = file();
    struct Case {
        const char* what;
        std::function<void(CUserInfo&)> make;
    };
    // Both records hold nothing when they are destroyed. If they were saved all the same, an
    // object that was merely created would wipe out the stored login.
    const Case cases[] = {
        {"never loaded nor set", [](CUserInfo&) {}},
        {"set, then cleared", [](CUserInfo& user) {
             user.SetUserName("other");
             user.Clear();
         }},
    };
    for (const Case& c : cases) {
        {
            CUserInfo user;
            c.make(user);
        }
        // The comparison stands outside the inner scope, so the destructor has already run.
        EXPECT_EQ(file(), before) << c.what;
    }
}

// The key that installations once received from the program's own files, and that anyone can
// read: a login record or proxy password enciphered under it must end up under a key of the
// installation's own, still readable.
TEST(InstallationKeyTest, ThePublishedKeyIsReplacedAtLoadAndTheSecretsSurvive) {
    const std::string published("\xa2\x92\xdd\x45\x8e\x65\x54\x88\xae\x23\x65\x89\x51\x37\x40\x0f", 16);
    const std::string own("0123456789abcdef", 16);
    struct Case {
        const char* what;
        std::string key;
        bool replaced;
    };
    for (const Case& c : {Case{"published key", published, true}, Case{"a key of its own", own, false}}) {
        SCOPED_TRACE(c.what);
        config_fixture tree;
        tree.write_sys("Net.xml", fixture_docs::net());  // the proxy settings are read with the servers
        tree.write_sys("Cipher.key", c.key);
        ::chmod(tree.sys_path("Cipher.key").c_str(), 0600);
        {
            CUserInfo user;
            user.SetUserName("zhang");
            user.SetPassword("login-pw");
            user.SetRemember(1);
            ASSERT_TRUE(user.Save());
            // The network settings keep a pointer to the user record; declared after it, they are
            // destroyed before it.
            CNetConfig net(&user);
            net.SetProxyType(2);
            net.SetProxyPass("proxy-pw");
            ASSERT_TRUE(net.Save());
        }
        {
            // This load may change the key. The scope ends the object first, so the checks below
            // see the files as it left them.
            CConfig config;
            config.Load();
        }
        const std::string key = read_text(tree.sys_path("Cipher.key"));
        ASSERT_EQ(key.size(), 16u);
        EXPECT_EQ(key != c.key, c.replaced);
        struct stat st {};
        ASSERT_EQ(::stat(tree.sys_path("Cipher.key").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        // A later start reads both secrets under whatever key the file now holds, and keeps it.
        CConfig again;
        again.Load();
        // Reading both secrets back shows that the login record and the proxy password were
        // carried over together with the key.
        EXPECT_EQ(again.GetUserInfo().GetUserName(), "zhang");
        EXPECT_EQ(again.GetUserInfo().GetPassword(), "login-pw");
        EXPECT_EQ(again.GetNetConfig().GetProxyPass(), "proxy-pw");
        // The second load finds a key of the installation's own and must not replace it again.
        EXPECT_EQ(read_text(tree.sys_path("Cipher.key")), key);
    }
}
