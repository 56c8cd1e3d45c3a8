/*
 * Exercises AES encryption together with the key file it depends on. Each test builds its own
 * installation tree, and the cipher calls find the key in that tree's Sys folder, creating it when
 * absent. The tests cover sizes and appending, refusal of damaged ciphertext, and the key file's
 * creation, format and access rights. The tree must exist before any cipher call, because it
 * decides which key file is used.
 */
#include "base/common/xcrpy.h"

#include "base/common/aes_key.h"
#include "tests/base/common/install_tree.h"
#include "tests/support/fault_log_recorder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

const unsigned char kIv[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

std::string bytes(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i * 37 + 11);
    return s;
}

// A fixed key, so that what a spoilt ciphertext deciphers to is the same on every run.
void set_known_key() {
    // Call this after the install_tree is built and before the first encryption, which would
    // otherwise create a random key. The temporary stream closes at the end of its statement, so
    // the key is on file when the mode is set.
    const std::string path = XPath::CombinePath(XPath::GetSysPath(0), "Cipher.key");
    std::ofstream(path, std::ios::binary) << "0123456789abcdef";
    ::chmod(path.c_str(), 0600);
}

}  // namespace

TEST(XCrpyTest, RoundTripsAndAppends) {
    install_tree tree;
    struct Case {
        size_t in;
        size_t out;
    };
    // The sizes surround the block limit: 14 bytes still fit one block of 16, while 15 already
    // need two. At least two bytes are thus added before rounding up, as in 300 + 2 = 302, which
    // becomes 304.
    for (const Case c : {Case{0, 16}, Case{1, 16}, Case{14, 16}, Case{15, 32}, Case{16, 32}, Case{300, 304}}) {
        SCOPED_TRACE(c.in);
        const std::string plain = bytes(c.in);
        std::string cipher = "head";
        ASSERT_TRUE(XCrpy::AES_Encrypt(kIv, plain, cipher));
        // The four extra bytes are "head", since output is appended to what the string already
        // holds.
        ASSERT_EQ(cipher.size(), 4 + c.out);
        EXPECT_EQ(cipher.substr(0, 4), "head");
        std::string back = "prefix";
        ASSERT_TRUE(XCrpy::AES_Decrypt(kIv, cipher.substr(4), back));
        EXPECT_EQ(back, "prefix" + plain);
    }
}

TEST(XCrpyTest, BadCiphertextIsAFailureAndAppendsNothing) {
    install_tree tree;
    set_known_key();
    std::string cipher;
    ASSERT_TRUE(XCrpy::AES_Encrypt(kIv, "login record of user 1234", cipher));
    ASSERT_EQ(cipher.size(), 32u);
    std::string flipped_last = cipher;
    flipped_last.back() ^= 0x5A;  // spoils the padding
    // In order: nothing, a length that is no multiple of 16, less than one block, a whole block
    // without the final one that carries the padding, and a damaged final block.
    const std::string bad[] = {"", cipher.substr(0, 20), cipher.substr(0, 15), cipher.substr(0, 16), flipped_last};
    for (const std::string& in : bad) {
        std::string out = "kept";
        EXPECT_FALSE(XCrpy::AES_Decrypt(kIv, in, out)) << in.size();
        EXPECT_EQ(out, "kept");
    }
}

TEST(XCrpyTest, KeyIsAPrivateRandomFilePerInstallation) {
    std::string first_cipher;
    std::string key_path;
    {
        // The scope ends this installation before the next begins. The program file source is
        // shared by the whole process, and the tree's destructor resets it.
        install_tree tree;
        ASSERT_TRUE(XCrpy::AES_Encrypt(kIv, "secret", first_cipher));
        key_path = tree.root() + "/Sys/Cipher.key";
        struct stat st {};
        ASSERT_EQ(::stat(key_path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_EQ(st.st_size, 16);
        // No temporary file may stay beside the finished key.
        EXPECT_FALSE(fs::exists(key_path + ".tmp"));
        // The same installation reads its key back.
        qen::crypt::aes_key a, b;
        ASSERT_TRUE(qen::crypt::load_or_create_key(key_path, a));
        ASSERT_TRUE(qen::crypt::load_or_create_key(key_path, b));
        EXPECT_EQ(a, b);
    }
    install_tree other;
    std::string second_cipher;
    ASSERT_TRUE(XCrpy::AES_Encrypt(kIv, "secret", second_cipher));
    // The IV and the text are the same in both calls, so only the key can make the results differ.
    EXPECT_NE(first_cipher, second_cipher);  // another installation, another key
}

TEST(XCrpyTest, MalformedKeyFileIsKeptAndRefused) {
    install_tree tree;
    const std::string sys = XPath::GetSysPath(0);
    const std::string key_path = sys + "/Cipher.key";
    // Lengths of 5 and 17 lie on either side of the required 16; the longer one shows that a key
    // is not simply cut to size.
    for (const std::string& content : {std::string("short"), std::string(17, 'k')}) {
        { std::ofstream(key_path, std::ios::binary) << content; }
        qen::crypt::aes_key key;
        EXPECT_FALSE(qen::crypt::load_or_create_key(key_path, key));
        std::string out;
        EXPECT_FALSE(XCrpy::AES_Encrypt(kIv, "x", out));
        EXPECT_TRUE(out.empty());
        // An unchanged size shows that neither call replaced the refused file with a new key.
        EXPECT_EQ(fs::file_size(key_path), content.size());
    }
}

TEST(XCrpyTest, KeyFileOpenToOthersIsMadePrivateAndLogged) {
    install_tree tree;
    const std::string key_path = XPath::GetSysPath(0) + "/Cipher.key";
    const std::string content = bytes(16);
    // The mask 077 picks the group and other bits. 0640 has one of them and becomes 0600, while
    // 0400 has none and must stay as it is, not gain write access.
    for (const mode_t mode : {0644, 0604, 0660, 0666, 0640, 0600, 0400}) {
        SCOPED_TRACE(mode);
        { std::ofstream(key_path, std::ios::binary) << content; }
        // Set explicitly, because the mode of a newly created file depends on the umask and
        // rewriting an existing file keeps its old mode.
        ASSERT_EQ(::chmod(key_path.c_str(), mode), 0);
        // Created anew for each mode, so a message from an earlier pass cannot satisfy or spoil
        // this one.
        fault_log_recorder log;
        qen::crypt::aes_key key;
        ASSERT_TRUE(qen::crypt::load_or_create_key(key_path, key));
        EXPECT_EQ(std::string(key.begin(), key.end()), content);
        struct stat st {};
        ASSERT_EQ(::stat(key_path.c_str(), &st), 0);
        const bool open_to_others = (mode & 077) != 0;
        EXPECT_EQ(st.st_mode & 0777, open_to_others ? 0600u : unsigned(mode));
        EXPECT_EQ(log.lines.find("made private") != std::string::npos, open_to_others) << log.lines;
        // The log may mention the file but must not contain the key itself.
        EXPECT_EQ(log.lines.find(std::string(key.begin(), key.end())), std::string::npos);
        ::chmod(key_path.c_str(), 0600);
    }
}
