// The cloud users of a hand-run web server: the users file and the service's answers to them.
#include "tools/web-server/cloud_service.h"
#include "tools/web-server/cloud_users.h"
#include "tools/web-server/web_server.h"

#include "tests/support/temp_folder.h"

#include <httplib.h>

#include <gtest/gtest.h>

namespace {

using web_server::cloud_user;

TEST(CloudUsersFile, OneUserALineWithCommentsBlanksAndWindowsLineEnds)
{
    // A name ends at the first blank or tab and the password is the rest of the line, inner blanks
    // kept, the carriage return dropped. A '#' makes a comment only at the start of a line, and
    // the last line needs no line end.
    const struct {
        const char* text;
        std::vector<cloud_user> users;
    } cases[] = {
        {"", {}},
        {"# name password\n\n   \nalice s3cret\n", {{"alice", "s3cret"}}},
        {"bob\tpass word with blanks\r\ncarol  x\n", {{"bob", "pass word with blanks"}, {"carol", "x"}}},
        {"  dave #not-a-comment", {{"dave", "#not-a-comment"}}},
    };
    for (const auto& c : cases) {
        std::vector<cloud_user> users;
        int bad = 0;
        EXPECT_TRUE(web_server::parse_cloud_users(c.text, users, bad)) << c.text;
        EXPECT_EQ(users, c.users) << c.text;
    }
}

TEST(CloudUsersFile, ANameWithoutAPasswordIsRefusedByItsLineNumber)
{
    for (const auto& [text, line] : {std::pair<const char*, int>{"alice a\nbob\n", 2}, {"# c\n\neve   \r\n", 3}}) {
        std::vector<cloud_user> users;
        int bad = 0;
        EXPECT_FALSE(web_server::parse_cloud_users(text, users, bad)) << text;
        EXPECT_EQ(bad, line) << text;
    }
}

// A web server whose cloud users come from a file, asked as the terminal asks.
class CloudUsersServer : public ::testing::Test {
protected:
    // The server is made but not started, so that each test can first load its users or change how
    // they are accepted.
    void SetUp() override
    {
        web_server::server_options options;
        options.data_folder = folder.path();
        server = std::make_unique<web_server::web_server>(options);
    }
    // Runs even when an ASSERT ended the test before start was reached.
    void TearDown() override { server->stop(); }

    // Signs as the named user would. The moment must be the same text that ask_signed puts in its
    // header, because the identity is computed from it.
    int ask(const std::string& user, const std::string& password)
    {
        return ask_signed(user, web_server::cloud_identity(user, password, "20240315170000"));
    }
    // Sends the identity just as given, which lets a test try a wrong one. No reply at all gives
    // -1, so it can't pass for a 200 or a 401.
    int ask_signed(const std::string& user, const std::string& identity)
    {
        httplib::Client client("127.0.0.1", server->port());
        const httplib::Headers headers = {{"user", user}, {"moment", "20240315170000"}, {"identity", identity}};
        const auto reply = client.Get("/select/getId?name=x", headers);
        return reply ? reply->status : -1;
    }

    // Declared before the server, so it is destroyed after it and the data folder outlives its
    // user.
    temp_folder folder;
    std::unique_ptr<web_server::web_server> server;
};

TEST_F(CloudUsersServer, TheFilesUsersAreAnsweredAndOthersRefused)
{
    write_file(folder / "users", "# the cloud users\nalice s3cret\nbob other one\n");
    std::string error;
    ASSERT_TRUE(web_server::load_cloud_users(folder / "users", server->cloud(), error)) << error;
    ASSERT_TRUE(server->start());
    EXPECT_EQ(ask("alice", "s3cret"), 200);
    EXPECT_EQ(ask("bob", "other one"), 200);
    EXPECT_EQ(ask("alice", "wrong"), 401);
    EXPECT_EQ(ask("mallory", "s3cret"), 401);
    // The two 401 answers above; answered requests do not count.
    EXPECT_EQ(server->cloud().refused(), 2);
}

TEST_F(CloudUsersServer, ABadFileAddsNoUserAndItsReasonQuotesNoPassword)
{
    // The good line comes first on purpose: alice must still be refused at the end, which shows
    // that users are added only once the whole file has been read.
    write_file(folder / "users", "alice s3cret\nbob\n");
    std::string error;
    EXPECT_FALSE(web_server::load_cloud_users(folder / "users", server->cloud(), error));
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    EXPECT_EQ(error.find("s3cret"), std::string::npos) << error;
    EXPECT_FALSE(web_server::load_cloud_users(folder / "missing", server->cloud(), error));
    ASSERT_TRUE(server->start());
    EXPECT_EQ(ask("alice", "s3cret"), 401) << "nothing of a bad file is taken";
}

// Without a users file the hand-run server may take any user, as its quote server's login does;
// a request that is not signed at all stays refused.
TEST_F(CloudUsersServer, AnyUserIsAnsweredWhenAskedForButUnsignedRequestsAreNot)
{
    server->cloud().accept_any_user(true);
    ASSERT_TRUE(server->start());
    EXPECT_EQ(ask("alice", "s3cret"), 200);
    EXPECT_EQ(ask("trader", "any"), 200);
    // The identity is computed correctly for the empty name, so it is the missing user that is
    // refused and not the signature.
    EXPECT_EQ(ask_signed("", web_server::cloud_identity("", "x", "20240315170000")), 401) << "no user";
    EXPECT_EQ(ask_signed("trader", "not-an-identity"), 401);
    EXPECT_EQ(server->cloud().refused(), 2);
}

}  // namespace
