/*
 * Runs the update download against a test web server and checks that the installed program is
 * replaced only when the signature beside the new one verifies with the key file. publish() puts
 * program and signature into the served folder, and fetch() downloads them into a temporary
 * installation that starts with "old program". A refusal has to leave that program untouched.
 */
#include "app/account/update_fetch.h"
#include "tests/app/account/update_keys.h"
#include "tests/app/account/web_world.h"

#include <gtest/gtest.h>

using namespace account_test;

namespace {

class UpdateFetch : public web_world {
protected:
    void SetUp() override
    {
        web_world::SetUp();
        // The key is hex text and may end in a line break; the other test also writes it without
        // one.
        write_file(key_file, keys.public_hex + "\n");
        write_file(main / "Pendrol.exe", "old program");
    }
    void publish(const std::string& program, const std::string& signature)
    {
        write_file(files / "UPDATE/Pendrol.exe", program);
        write_file(files / "UPDATE/Pendrol.exe.sig", signature);
    }
    UpdateFetchResult fetch() { return FetchUpdateProgram(url("/UPDATE"), main.path(), key_file); }

    test_keys keys;
    temp_folder main;
    std::string key_file = main / "UpdateKey.pub";
};

TEST_F(UpdateFetch, OnlyAProgramSignedWithTheConfiguredKeyIsInstalled)
{
    test_keys other;
    // Each entry is wrong in one way. An Ed25519 signature has 64 bytes, so the cut to 63 loses
    // just the last.
    const struct {
        const char* name;
        std::string signature;
    } refused[] = {
        {"signed by another key", other.sign("new program")},
        {"signature of other bytes", keys.sign("new program!")},
        {"truncated signature", keys.sign("new program").substr(0, 63)},
        {"no signature", ""},
    };
    for (const auto& c : refused) {
        publish("new program", c.signature);
        // publish() has written an empty signature file; removing it makes the server have none.
        if (c.signature.empty())
            std::filesystem::remove(files / "UPDATE/Pendrol.exe.sig");
        const UpdateFetchResult r = fetch();
        EXPECT_FALSE(r.installed) << c.name;
        EXPECT_EQ(r.text, L"下载更新程序失败") << c.name;
        EXPECT_EQ(read_file(main / "Pendrol.exe"), "old program") << c.name;
        EXPECT_FALSE(std::filesystem::exists(main / "Update/Pendrol.exe")) << c.name;
    }

    publish("new program", keys.sign("new program"));
    const UpdateFetchResult r = fetch();
    EXPECT_TRUE(r.installed);
    EXPECT_EQ(r.text, L"下载更新程序完成");
    EXPECT_EQ(read_file(main / "Pendrol.exe"), "new program");
    EXPECT_FALSE(std::filesystem::exists(main / "Update/Pendrol.exe"));
}

TEST_F(UpdateFetch, AMissingKeyOrProgramRefusesTheUpdate)
{
    publish("new program", keys.sign("new program"));
    std::filesystem::remove(key_file);
    EXPECT_FALSE(fetch().installed);
    write_file(key_file, "not a key");
    EXPECT_FALSE(fetch().installed);
    // With the good key back, the missing program is the only reason left to refuse.
    write_file(key_file, keys.public_hex);
    server->set_fault("/UPDATE/Pendrol.exe", web_server::fault::not_found);
    EXPECT_FALSE(fetch().installed);
    EXPECT_EQ(read_file(main / "Pendrol.exe"), "old program");
}

}  // namespace
