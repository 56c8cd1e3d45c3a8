/*
 * Holds the CRC and MD5 functions to known check values, to a slow bit-by-bit CRC, and to files
 * written into a temporary folder. The in-memory CRC is checked first and then supplies the
 * expected values for some of the file cases. The last part covers paths that yield no digest.
 */
#include "base/crc.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "tests/support/temp_folder.h"

namespace {
// Writes in binary mode so the bytes on disk equal the content. The path is returned even if the
// open fails, which leaves the failure to show in the caller's checks.
std::string write_temp(const temp_folder& folder, const std::string& name, const std::string& content)
{
    const std::string path = folder / name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f) {
        std::fwrite(content.data(), 1, content.size(), f);
        std::fclose(f);
    }
    return path;
}

// The plain table walk, to hold the eight-bytes-a-step loop to.
uint64_t crc64_bitwise(const std::string& bytes)
{
    uint64_t crc = 0;
    for (unsigned char c : bytes) {
        // Each byte enters at the low end and bits leave there too; a 1 shifted out XORs in the
        // constant. The start value is 0 and nothing is inverted at the end.
        crc ^= c;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? (crc >> 1) ^ UINT64_C(0x95AC9329AC4BC9B5) : crc >> 1;
    }
    return crc;
}
}  // namespace

TEST(Crc, CheckValues)
{
    EXPECT_EQ(qen::crc16("123456789", 9), 0x31C3);
    EXPECT_EQ(qen::crc16("", 0), 0);
    EXPECT_EQ(qen::crc64(0, "123456789", 9), UINT64_C(0xE9C6D914C4B8D9CA));
    EXPECT_EQ(qen::crc64(0, "", 0), 0u);
    // The CRC of the first part is the start value for the second, so a text taken in pieces must
    // match the whole.
    EXPECT_EQ(qen::crc64(qen::crc64(0, "1234", 4), "56789", 5), qen::crc64(0, "123456789", 9));

    std::string data;
    // 37 is odd, so the low eight bits run through all 256 byte values before they repeat.
    for (int i = 0; i < 1000; ++i)
        data += static_cast<char>(i * 37 + 11);
    // The offsets move the start off an eight-byte boundary. The lengths sit around the step size:
    // 7 never fills a step, 8 fills one, 9 leaves one byte over, and 63 is seven steps and seven
    // bytes.
    for (size_t offset : {0, 1, 3, 7})
        for (size_t len : {0, 1, 7, 8, 9, 63, 500})
            EXPECT_EQ(qen::crc64(0, data.data() + offset, len), crc64_bitwise(data.substr(offset, len)))
                << offset << "+" << len;
}

TEST(Crc, FilesCrc64AndMd5)
{
    const std::string big(200000, 'k');
    struct Case {
        const char* name;
        std::string content;
        uint64_t crc;
        const char* md5;
    } cases[] = {
        {"qen_crc_check.bin", "123456789", UINT64_C(0xE9C6D914C4B8D9CA), "25f9e794323b453885f5181f1b624d0b"},
        {"qen_crc_empty.bin", "", 0, "d41d8cd98f00b204e9800998ecf8427e"},
        {"qen_crc_abc.bin", "abc", qen::crc64(0, "abc", 3), "900150983cd24fb0d6963f7d28e17f72"},
        {"qen_crc_big.bin", big, qen::crc64(0, big.data(), big.size()), nullptr},
    };
    temp_folder folder;
    for (const Case& c : cases) {
        const std::string path = write_temp(folder, c.name, c.content);
        EXPECT_EQ(qen::crc64_file(path.c_str()), c.crc) << c.name;
        if (c.md5) {
            std::string hex = "x:";
            testing::internal::CaptureStdout();
            unsigned char digest[16];
            ASSERT_TRUE(qen::MD5_File(path.c_str(), digest));
            // The overload that fills a byte array also prints the hex digest and a space, hence
            // the capture around it.
            EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string(c.md5) + " ");
            ASSERT_TRUE(qen::MD5_File(path.c_str(), hex));
            EXPECT_EQ(hex, std::string("x:") + c.md5) << "appended to what was there";
        }
    }

    EXPECT_EQ(qen::crc64_file("/nonexistent/qen/file"), 0u);
    EXPECT_EQ(qen::crc64_file(nullptr), 0u);
    // A file that cannot be opened, or opens but cannot be read (a directory; an I/O error
    // at the first byte of the process's own memory), has no digest and no CRC.
    struct Unreadable {
        std::string path;
        const char* printed;
    } unreadable[] = {
        {"/nonexistent/qen/file", "/nonexistent/qen/file can't be opened "},
        {folder.path(), ""},
        {"/proc/self/mem", ""},
    };
    for (const Unreadable& u : unreadable) {
        SCOPED_TRACE(u.path);
        EXPECT_EQ(qen::crc64_file(u.path.c_str()), 0u);
        std::string hex = "x:";
        unsigned char digest[16];
        testing::internal::CaptureStdout();
        EXPECT_FALSE(qen::MD5_File(u.path.c_str(), hex));
        EXPECT_FALSE(qen::MD5_File(u.path.c_str(), digest));
        // Both overloads run under one capture, so the message for a missing file is expected
        // twice.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string(u.printed) + u.printed);
        EXPECT_EQ(hex, "x:");
    }
}
