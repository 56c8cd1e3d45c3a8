/*
 * Checks the byte format of CCloudPackage and which files it will write back on restore. The
 * expected packages are assembled by hand with bytes_out and package_file, then compared with what
 * Serialise and SaveToFile give, or fed to LoadFromBuffer as good or damaged input. Each test runs
 * on a temporary installation tree and a fixed clock, both set up by the fixture before a package
 * is built, so the date and time in the header are known in advance. Restoring is judged by
 * reading that tree afterwards, and the folder beside it.
 */
#include "app/account/cloud_package.h"
#include "base/clock.h"
#include "base/common/xpath.h"
#include "base/crc.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Little-endian bytes written by hand, so that the tests do not read the format through the
// code under test.
struct bytes_out {
    std::string s;
    // Returns the object itself, so fields chain in file order. The wider writers all end here,
    // low half first: u16(0x0102) appends 02, then 01.
    bytes_out& u8(uint8_t v) { s += static_cast<char>(v); return *this; }
    bytes_out& u16(uint16_t v) { return u8(v & 0xFF).u8(v >> 8); }
    bytes_out& u32(uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
    bytes_out& u64(uint64_t v) { return u32(static_cast<uint32_t>(v)).u32(static_cast<uint32_t>(v >> 32)); }
    bytes_out& raw(const std::string& b) { s += b; return *this; }
    // An entry with a one-byte name length.
    bytes_out& entry(uint32_t id, const std::string& name, const std::string& data)
    {
        // The layout is id, name length, name, data length, data. The length byte suits names of
        // up to 254 bytes: 255 marks the long form, and a 300-byte name would be cut to 44 here.
        return u32(id).u8(static_cast<uint8_t>(name.size())).raw(name).u32(static_cast<uint32_t>(data.size())).raw(data);
    }
};

// A whole package file around a body.
std::string package_file(const std::string& body, uint32_t date = 20240315, uint32_t time = 102030,
                         uint16_t version = 1)
{
    // The header takes 2 + 4 + 4 + 8 + 4 = 22 bytes. The crc covers the body alone, so a caller
    // can pass another date or version and still get a matching crc. The default date and time are
    // those of the fixture's clock.
    return bytes_out()
        .u16(version)
        .u32(date)
        .u32(time)
        .u64(qen::crc64(0, body.data(), body.size()))
        .u32(static_cast<uint32_t>(body.size()))
        .raw(body)
        .s;
}

std::string as_string(const qen::binbuffer& b) { return b.to_string(); }

std::string read(const std::string& path)
{
    // A file that can't be opened reads as an empty string, so only a comparison with non-empty
    // text also proves that the file exists.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An installation tree on a fixed local clock.
class CloudPackage : public ::testing::Test {
protected:
    void SetUp() override
    {
        clock.set_local(2024, 3, 15, 10, 20, 30);
        // The program is placed one level below the root, in bin, while the user files are put
        // directly under the root. The lambda holds its own copy of the path.
        XPath::SetProgramFileSource([root = tree.path()] { return root + "/bin/velmor"; });
        std::filesystem::create_directories(tree / "bin");
    }
    // The source is set for the whole program, so it would otherwise still point to this test's
    // folder when the next test starts.
    void TearDown() override { XPath::SetProgramFileSource(nullptr); }

    void put(const std::string& name, const std::string& text)
    {
        const std::filesystem::path path = tree / name;
        std::filesystem::create_directories(path.parent_path());
        // The stream is a temporary, closed at the end of the statement, so the text is on disk
        // before the package code reads it.
        std::ofstream(path, std::ios::binary) << text;
    }
    std::string file(const std::string& name) { return read(tree / name); }

    // Must stay declared before installed, which is built from it: members are constructed in this
    // order and destroyed in reverse.
    qen::manual_clock clock;
    qen::scoped_clock installed{clock};
    temp_folder tree;
};

TEST_F(CloudPackage, TheFileHoldsTheUserFilesInPackingOrder)
{
    // The files are created in a different order from the one expected below, so creation order
    // can't make the test pass by chance. Of the eleven, NotListed.xml and the empty
    // SymbolMark.xml are left out, which leaves nine.
    put("User/SelfSymbol.xml", "<S/>");
    put("User/Alert.xml", "<A/>");
    put("User/ComboAlert.xml", "<C/>");
    put("User/UserDrawV2.xml", "v2");
    put("User/UserDrawV1.udd", "v1");
    put("User/Pages/Mine.xml", "<P/>");
    put("User/Pages/Other.xml", "<O/>");
    put("User/Pages/NotListed.xml", "<N/>");
    put("TAF/UserTA.taf", "ta");
    put("User/DIARY/diary.dat", "d");
    put("User/SymbolMark.xml", "");  // empty: left out

    CCloudPackage package;
    package.SetPageNames({"Other", "Mine"});
    package.Build();
    qen::binbuffer bytes;
    ASSERT_TRUE(package.Serialise(bytes));

    // The order isn't numeric by id: 16 follows 1. An id may cover several files, as 5 does for
    // both drawing files and 9 for the pages, which come in the order given to SetPageNames and
    // not by name.
    const std::string body = bytes_out()
                                 .u32(9)
                                 .entry(1, "User/Alert.xml", "<A/>")
                                 .entry(16, "User/ComboAlert.xml", "<C/>")
                                 .entry(2, "User/SelfSymbol.xml", "<S/>")
                                 .entry(5, "User/UserDrawV1.udd", "v1")
                                 .entry(5, "User/UserDrawV2.xml", "v2")
                                 .entry(6, "TAF/UserTA.taf", "ta")
                                 .entry(9, "User/Pages/Other.xml", "<O/>")
                                 .entry(9, "User/Pages/Mine.xml", "<P/>")
                                 .entry(15, "User/DIARY/diary.dat", "d")
                                 .s;
    EXPECT_EQ(as_string(bytes), package_file(body, 20240315, 102030));

    // Saved and read back: the same package.
    ASSERT_TRUE(package.SaveToFile(tree / "p.ucf"));
    EXPECT_EQ(file("p.ucf"), as_string(bytes));
    CCloudPackage loaded;
    ASSERT_TRUE(loaded.LoadFromFile(tree / "p.ucf"));
    EXPECT_EQ(loaded.GetCrc(), package.GetCrc());
    EXPECT_EQ(loaded.GetTime(), qen::xdatetime(20240315, 102030));
    // An assertion that ends the test on failure, since the next line indexes the entries. Index 6
    // is the first page, after three xml files, two drawing files and the formulas.
    ASSERT_EQ(loaded.GetEntries().size(), 9u);
    EXPECT_EQ(loaded.GetEntries()[6].name, "User/Pages/Other.xml");
}

TEST_F(CloudPackage, AnEmptyTreeGivesAFourByteBody)
{
    CCloudPackage package;
    package.Build();
    // The body is just the entry count, a u32 of zero. The length is given explicitly because a
    // literal would end at its first zero byte.
    EXPECT_EQ(as_string(package.GetBody()), std::string(4, '\0'));
    EXPECT_EQ(package.GetCrc(), qen::crc64(0, "\0\0\0\0", 4));
    qen::binbuffer bytes;
    ASSERT_TRUE(package.Serialise(bytes));
    EXPECT_EQ(bytes.size(), CCloudPackage::kHeaderSize + 4);
}

TEST_F(CloudPackage, NamesOfMoreThan254BytesCarryAFourByteLength)
{
    // 254 bytes: a page layout collected from the tree (the file name itself stays below the
    // file system's limit).
    const std::string page(254 - std::string("User/Pages/.xml").size(), 'p');
    // The fixed part of the path has 15 characters, so page has 239 and the file name 243 with its
    // extension. The whole name is then 254 bytes, the longest that fits the one-byte form.
    put("User/Pages/" + page + ".xml", "x");
    CCloudPackage collected;
    collected.SetPageNames({page});
    collected.Build();
    const std::string body = as_string(collected.GetBody());
    ASSERT_GE(body.size(), 9u);
    // Offset 8 follows the entry count and the first id, four bytes each. The cast is needed
    // because char may be signed, and 254 would then compare as -2.
    EXPECT_EQ(static_cast<uint8_t>(body[8]), 254);
    EXPECT_EQ(body.substr(9, 254), "User/Pages/" + page + ".xml");

    // 300 bytes: the byte 255, then the length as u32; read and written back byte for byte.
    const std::string name = "User/" + std::string(295, 'n');
    // Written field by field, since entry() can't produce the long form.
    const std::string long_body =
        bytes_out().u32(1).u32(3).u8(255).u32(300).raw(name).u32(2).raw("ok").s;
    const std::string whole = package_file(long_body);
    CCloudPackage read_back;
    ASSERT_TRUE(read_back.LoadFromBuffer(whole.data(), static_cast<uint32_t>(whole.size())));
    ASSERT_EQ(read_back.GetEntries().size(), 1u);
    EXPECT_EQ(read_back.GetEntries()[0].name, name);
    qen::binbuffer again;
    ASSERT_TRUE(read_back.Serialise(again));
    EXPECT_EQ(as_string(again), whole);
}

TEST_F(CloudPackage, OnlyAWholeSoundPackageIsTaken)
{
    const std::string body = bytes_out().u32(2).entry(1, "User/Alert.xml", "<A/>").entry(2, "User/S.xml", "s").s;
    const std::string good = package_file(body);
    std::string bad_crc = good;
    // Byte 10 is the first of the crc, after version, date and time (2 + 4 + 4). The body stays
    // intact.
    bad_crc[10] ^= 1;
    std::string flipped_body = good;
    // The last byte is the data of the second entry, not a length, so the entries still parse and
    // the crc alone gives the change away.
    flipped_body.back() ^= 1;
    // Cases cut from or altered in good break the header, the length or the crc. Those rebuilt
    // with package_file have a matching length and crc, so they get past these checks and must be
    // refused for their version or their entries.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"header cut", good.substr(0, 20)},
        {"version 2", package_file(body, 20240315, 102030, 2)},
        {"body shorter than its length", good.substr(0, good.size() - 1)},
        {"a byte after the body", good + "x"},
        {"crc of other bytes", bad_crc},
        {"body changed", flipped_body},
        {"entry cut", package_file(body.substr(0, body.size() - 1))},
        {"more entries counted than held", package_file(bytes_out().u32(3).raw(body.substr(4)).s)},
        {"bytes after the last entry", package_file(body + "z")},
        {"data length past the end", package_file(bytes_out().u32(1).u32(1).u8(1).raw("a").u32(0xFFFFFFF0).s)},
    };
    for (const auto& c : cases) {
        CCloudPackage package;
        EXPECT_FALSE(package.LoadFromBuffer(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()))) << c.what;
    }
    // The unchanged package loads, which shows that the refusals above come from the changes made
    // and not from a mistake in the common bytes.
    CCloudPackage package;
    ASSERT_TRUE(package.LoadFromBuffer(good.data(), static_cast<uint32_t>(good.size())));
    EXPECT_EQ(package.GetEntries().size(), 2u);
}

TEST_F(CloudPackage, RestoringWritesOnlyBelowTheInstallationFolder)
{
    put("User/UserDrawV1.udd", "old");
    const std::string body = bytes_out()
                                 .u32(10)
                                 .entry(5, "User/UserDrawV1.udd", "one")
                                 .entry(5, "User/UserDrawV2.xml", "two")
                                 .entry(5, "../outside.txt", "x")
                                 .entry(5, "User/../../outside2.txt", "x")
                                 .entry(5, "User\\..\\..\\outside3.txt", "x")
                                 .entry(5, "/tmp/absolute.txt", "x")
                                 .entry(5, "\\absolute.txt", "x")
                                 .entry(5, "C:/drive.txt", "x")
                                 .entry(5, "NoFolder/file.txt", "x")
                                 .entry(1, "User/Alert.xml", "other id")
                                 .s;
    const std::string whole = package_file(body);
    CCloudPackage package;
    // Loading checks the format and not the names, so a package with stray paths is accepted here
    // and the decision falls to the restore.
    ASSERT_TRUE(package.LoadFromBuffer(whole.data(), static_cast<uint32_t>(whole.size())));
    // The result is true although seven of the nine entries with id 5 are not written. It is false
    // further down for id 3, which no entry carries.
    EXPECT_TRUE(package.RestoreEntry(5));
    EXPECT_EQ(file("User/UserDrawV1.udd"), "one");
    EXPECT_EQ(file("User/UserDrawV2.xml"), "two");
    // This entry has id 1, which was not asked for.
    EXPECT_FALSE(std::filesystem::exists(tree / "User/Alert.xml"));
    EXPECT_FALSE(std::filesystem::exists(tree / "NoFolder"));
    // Nothing beside the tree, and no temporary file left in it.
    const std::filesystem::path parent = std::filesystem::path(tree.path()).parent_path();
    // From the root, each of these paths climbs to the folder that holds the tree: User/../.. goes
    // down one level and up two.
    for (const char* name : {"outside.txt", "outside2.txt", "outside3.txt"})
        EXPECT_FALSE(std::filesystem::exists(parent / name)) << name;
    EXPECT_FALSE(std::filesystem::exists("/tmp/absolute.txt"));
    EXPECT_FALSE(std::filesystem::exists(tree / "User/UserDrawV1.udd.tmp"));
    EXPECT_FALSE(package.RestoreEntry(3));
}

// A package comes from the server or a snapshot file: an entry is written only to the user file
// its id stands for. Before, any name below the installation folder was written, under any id:
// the keys, the update program and the network settings among them.
TEST_F(CloudPackage, OnlyTheUserFilesOfTheirIdsAreRestoredAndTheRestIsNamed)
{
    struct Crafted {
        uint32_t id;
        std::string name;
    };
    // Each pair is one that must be refused. The name with a zero byte needs its length of 17, or
    // the string would end after "a"; a file call that takes a C string would stop there too,
    // hence the later check that no file User/Pages/a appears.
    const std::vector<Crafted> crafted = {
        {1, "Sys/UpdateKey.pub"},
        {2, "Sys/Cipher.key"},
        {3, "Pendrol.exe"},
        {1, "Sys/Net.xml"},
        {9, "User/Pages/../../Sys/Net.xml"},
        {9, "User/Pages/../Alert.xml"},
        {9, "User/Pages/..xml"},
        {9, "User/Pages/.xml"},
        {9, std::string("User/Pages/a\0.xml", 17)},
        {9, "Sys/Mine.xml"},
        {2, "User/Alert.xml"},  // the file of another id
        {6, "TAF/System.taf"},
        {99, "User/Alert.xml"},  // an id that stands for no file
    };
    const std::vector<std::pair<std::string, std::string>> installation = {
        {"Sys/UpdateKey.pub", "public key"}, {"Sys/Cipher.key", "key"},  {"Pendrol.exe", "updater"},
        {"Sys/Net.xml", "<NET_V1/>"},        {"TAF/System.taf", "shipped"},
    };
    for (const auto& [name, text] : installation)
        put(name, text);
    put("User/Pages/keep.txt", "");  // the folders of the user's own files

    bytes_out body;
    body.u32(static_cast<uint32_t>(crafted.size() + 3));
    // The three valid entries come first, so a refused entry for User/Alert.xml that was written
    // after all would replace "<A/>" with "crafted" and be noticed. The backslash in the third
    // name must end up as a folder separator.
    body.entry(1, "User/Alert.xml", "<A/>").entry(9, "User/Pages/Mine.xml", "<P/>").entry(6, "TAF\\UserTA.taf", "ta");
    for (const Crafted& c : crafted)
        body.entry(c.id, c.name, "crafted");
    const std::string whole = package_file(body.s);
    CCloudPackage package;
    ASSERT_TRUE(package.LoadFromBuffer(whole.data(), static_cast<uint32_t>(whole.size())));

    std::vector<std::string> skipped = package.RestoreAll();
    for (const auto& [name, text] : installation)
        EXPECT_EQ(file(name), text) << name;
    EXPECT_EQ(file("User/Alert.xml"), "<A/>");
    EXPECT_EQ(file("User/Pages/Mine.xml"), "<P/>");
    EXPECT_EQ(file("TAF/UserTA.taf"), "ta");
    EXPECT_FALSE(std::filesystem::exists(tree / "User/Pages/a"));
    std::vector<std::string> expected;
    for (const Crafted& c : crafted)
        expected.push_back(c.name);
    // Sorting makes the comparison independent of the order of reporting, yet keeps duplicates:
    // User/Alert.xml is refused under ids 2 and 99 and must be named twice.
    std::sort(skipped.begin(), skipped.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(skipped, expected);
}

}  // namespace
