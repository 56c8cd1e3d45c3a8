// The module's own file download (market 0): the profile dictionary is asked for with the
// checksum of the local copy, an unchanged answer keeps it, a new one replaces and reloads it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "base/crc.h"
#include "platform/codec/pkt/packets.h"
#include "quote_test_support.h"

namespace {

// Binary mode keeps line endings untouched, so two reads can be compared byte for byte. A file
// that cannot be opened gives an empty string instead of an error.
std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The buffer is sized first and then filled through data(), so the copy must write exactly
// bytes.size() bytes.
qen::binbuffer buffer_of(const std::string& bytes)
{
    qen::binbuffer out(static_cast<uint32_t>(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), out.data());
    return out;
}

class module_files : public ::testing::Test {
protected:
    void SetUp() override { load_installation(module, tree, quote_fixture::three_markets()); }
    std::string profile_path() const { return tree.sys() + "/Profile.bin"; }
    // Declared before the module, so it is destroyed after it and the folder outlives the module
    // that points at it.
    quote_tree tree;
    recording_module module;
};

TEST_F(module_files, the_profile_dictionary_is_asked_for_with_its_checksum)
{
    download_file_request_pkt1 req;
    req.kind = 263;
    ASSERT_EQ(module.request_download_file(req), 0);
    EXPECT_EQ(req.name, "Profile.bin");
    EXPECT_EQ(req.crc, qen::crc64_file(profile_path().c_str()));
    EXPECT_NE(req.crc, 0u);
    EXPECT_EQ(req.mode, 3);

    // Kind 300 is still answered 0 but leaves the name empty, so a caller has to look at the name
    // as well as the code. The same request with market 9 is answered 104.
    download_file_request_pkt1 other;
    other.kind = 300;
    ASSERT_EQ(module.request_download_file(other), 0);
    EXPECT_TRUE(other.name.empty());
    other.market = 9;
    EXPECT_EQ(module.request_download_file(other), 104);

    download_file_response_pkt1 resp;  // the module answers nothing of its own files
    EXPECT_EQ(module.recv_download_file_request(req, resp), 0);
    EXPECT_EQ(resp.content.size(), 0u);
}

TEST_F(module_files, answers_keep_or_replace_the_dictionary)
{
    const std::string before = read_file(profile_path());
    profile_t profile;
    ASSERT_TRUE(module.get_profile(2, profile));

    // Result 1 means success without a change, result 17 is reported as 100, and kind 300 is
    // accepted although it does not touch the dictionary.
    struct { uint8_t result; uint16_t kind; dmresult_t expected; } kept[] = {{1, 263, 0}, {17, 263, 100}, {0, 300, 0}};
    for (const auto& c : kept) {
        download_file_response_pkt1 resp;
        resp.kind = c.kind;
        resp.result = c.result;
        // The content differs from the stored file on purpose: if any of these answers were
        // written, the byte comparison below would fail.
        resp.content = buffer_of("not a dictionary");
        EXPECT_EQ(module.recv_download_file_recovery(resp), c.expected) << int(c.result);
        EXPECT_EQ(read_file(profile_path()), before);
    }

    download_file_response_pkt1 fresh;
    fresh.kind = 263;
    fresh.content = buffer_of(quote_fixture::profile_bytes({{77, "new", 7}}, 1));
    ASSERT_EQ(module.recv_download_file_recovery(fresh), 0);
    EXPECT_NE(read_file(profile_path()), before);
    // Profile 77 comes from the new content, so finding it with value 7 shows that the lookup was
    // reloaded along with the file, without another call.
    ASSERT_TRUE(module.get_profile(77, profile));
    EXPECT_EQ(profile.value, 7u);
}

}  // namespace
