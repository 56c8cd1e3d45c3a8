/*
 * Saves last-download dates and symbol lists, reads them back through a second object or a direct
 * parse, and damages the bytes in between to see what survives. The file tests work in a temporary
 * folder, while the format tests call Format and Parse on bytes in memory. One test uses the
 * program's shared records instead, which follow the process-wide program path; it has to clear
 * that path when it is done.
 */
#include "app/account/download_info.h"
#include "app/account/download_info_symbols.h"
#include "base/common/xpath.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace account_test {
namespace {

// Binary mode keeps each byte as stored. A file that can't be opened reads as an empty string, so
// callers see a failed comparison or size check, not an error.
std::string read_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const symbol_info kA{1, "600000"};
const symbol_info kB{5, "IF2403"};

// Each test gets its own fixture and so its own folder; the record file doesn't exist until a test
// writes it.
class DownloadInfoFile : public ::testing::Test {
protected:
    std::string file() const { return folder / "DownloadInfo.dn"; }
    temp_folder folder;
};

TEST_F(DownloadInfoFile, SavedRecordsComeBackInASecondInstance)
{
    {
        // Nothing calls Save here: leaving the block destroys the instance, and that writes the
        // file. Without the block the bytes would be read too early.
        _DownloadInfo info(file());
        info.SetLastDate(kA, 2, 20240315u);
        info.SetLastDate(kA, 5, 20240314u);
        info.SetLastDate(kB, 4, 20240229u);
    }  // saved at the end
    const std::string bytes = read_bytes(file());
    ASSERT_GE(bytes.size(), 8u);
    // The length 4 is passed because the text holds a zero byte, at which a plain literal would
    // end. Read low byte first, the version is 0x0E870001.
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x01\x00\x87\x0E", 4));
    _DownloadInfo again(file());
    EXPECT_EQ(again.GetLastDate(kA, 2), 20240315u);
    EXPECT_EQ(again.GetLastDate(kA, 5), 20240314u);
    EXPECT_EQ(again.GetLastDate(kB, 4), 20240229u);
    EXPECT_FALSE(std::filesystem::exists(file() + ".tmp"));
}

TEST_F(DownloadInfoFile, ANewRecordHoldsZerosInTheOtherWords)
{
    _DownloadInfo info(file());
    info.SetLastDate(kA, 3, 20240315u);
    // Type 3 is left out because it was just set. The cast makes a failure print the number and
    // not a character.
    for (const uint8_t type : {2, 4, 5, 6})
        EXPECT_EQ(info.GetLastDate(kA, type), 0u) << int(type);
    EXPECT_EQ(info.GetLastDate(kA, 3), 20240315u);
    EXPECT_EQ(info.GetLastDate(kA, 7), 0u) << "a type without a word";
    info.SetLastDate(kB, 8, 20240315u);  // another type: an all-zero record
    _DownloadInfo::records_t parsed;
    const std::string bytes = _DownloadInfo::Format({{kB, {}}});
    ASSERT_TRUE(_DownloadInfo::Parse(bytes.data(), bytes.size(), parsed));
    EXPECT_EQ(parsed.at(kB), _DownloadInfo::record_t{});
}

TEST_F(DownloadInfoFile, AnotherVersionLeavesNothingAndTheNextSaveWritesTheCurrentOne)
{
    // The third word, 20240315, is the one type 2 reads. It is not zero, so a 0 from GetLastDate
    // below can only mean that the entry was dropped.
    std::string bytes = _DownloadInfo::Format({{kA, {1, 2, 20240315u, 4, 5, 0, 0}}});
    bytes[0] = 0x02;
    write_file(file(), bytes);
    _DownloadInfo info(file());
    EXPECT_EQ(info.GetLastDate(kA, 2), 0u);
    ASSERT_TRUE(info.Save());
    // The current version, then a count of zero: the entry of the other version isn't carried
    // over.
    EXPECT_EQ(read_bytes(file()).substr(0, 8), std::string("\x01\x00\x87\x0E\x00\x00\x00\x00", 8));
}

TEST_F(DownloadInfoFile, ACutFileKeepsTheWholeEntriesBeforeTheCut)
{
    // An entry ends with its 28-byte record, so taking 3 bytes off the end cuts into the record of
    // kB, which is written last. Its date is among the bytes still there, yet the entry is dropped
    // as a whole.
    const std::string whole = _DownloadInfo::Format({{kA, {0, 0, 20240315u, 0, 0, 0, 0}}, {kB, {0, 0, 20240314u}}});
    write_file(file(), whole.substr(0, whole.size() - 3));
    _DownloadInfo info(file());
    EXPECT_EQ(info.GetLastDate(kA, 2), 20240315u);
    EXPECT_EQ(info.GetLastDate(kB, 2), 0u);

    _DownloadInfo::records_t parsed;
    // A false result doesn't mean an empty map: the entries read before the cut stay in it.
    EXPECT_FALSE(_DownloadInfo::Parse(whole.data(), whole.size() - 3, parsed));
    EXPECT_EQ(parsed.size(), 1u);
}

// The program's records are built before it knows its folders; a process that comes to a second
// installation (as a test process does) must not read or write the first one's records there: a
// download would skip its symbols as up to date, or ask only for the days after their dates.
TEST(UserDownloadRecords, FollowTheUserFolderAndKeepEachFoldersOwn)
{
    temp_folder first, second;
    // The source holds its own copy of the path, so it doesn't depend on the folder object it was
    // made from.
    const auto install = [](const temp_folder& tree) {
        XPath::SetProgramFileSource([root = tree.path()] { return root + "/bin/velmor"; });
    };
    install(first);
    UserDownloadRecords().SetLastDate(kA, 2, 20240315u);

    install(second);
    // The change of folder takes effect on this call, which has to save the first folder's records
    // before it turns to the second's. The separate instance below reads that file to prove it.
    EXPECT_EQ(UserDownloadRecords().GetLastDate(kA, 2), 0u) << "the second folder has no records yet";
    EXPECT_EQ(UserDownloadRecords().GetFile(), XPath::CombinePath(XPath::GetUserPath(), "DownloadInfo.dn"));
    _DownloadInfo firsts(first / "User/DownloadInfo.dn");
    EXPECT_EQ(firsts.GetLastDate(kA, 2), 20240315u) << "the first folder's change was saved when it was left";
    UserDownloadRecords().SetLastDate(kB, 4, 20240229u);

    install(first);
    EXPECT_EQ(UserDownloadRecords().GetLastDate(kA, 2), 20240315u);
    EXPECT_EQ(UserDownloadRecords().GetLastDate(kB, 4), 0u);
    // The source belongs to the whole process; left in place, it would send later tests to this
    // test's folder.
    XPath::SetProgramFileSource(nullptr);
}

TEST(DownloadInfoFormat, ALongCodeIsStoredWithAThirtyTwoBitLength)
{
    const symbol_info long_code{1, std::string(300, 'x')};
    const std::string bytes = _DownloadInfo::Format({{long_code, {}}});
    // version, count, market, then 255 and the length 300.
    ASSERT_GE(bytes.size(), 14u);
    // Plain char may be signed, and 255 would then compare as -1.
    EXPECT_EQ(static_cast<unsigned char>(bytes[9]), 255);
    // 300 is 0x012C, stored low byte first. With 8 bytes of version and count, 1 of market, 5 of
    // length, 300 of code and 28 of record, the file has 342 bytes.
    EXPECT_EQ(bytes.substr(10, 4), std::string("\x2C\x01\x00\x00", 4));
    EXPECT_EQ(bytes.size(), 8u + 1 + 5 + 300 + 28);
    _DownloadInfo::records_t parsed;
    ASSERT_TRUE(_DownloadInfo::Parse(bytes.data(), bytes.size(), parsed));
    EXPECT_EQ(parsed.begin()->first, long_code);
}

TEST(SymbolListFile, RoundTripAndCutFiles)
{
    temp_folder folder;
    const download_symbol_list list{true, {kA, kB, {16, std::string(300, 'y')}}, true};
    ASSERT_TRUE(SaveSymbolList(folder.path(), "DownloadSymbols", list));
    EXPECT_FALSE(std::filesystem::exists(folder / "DownloadSymbols.sym.tmp"));
    const auto read = LoadSymbolList(folder.path(), "DownloadSymbols");
    ASSERT_TRUE(read.complete);
    EXPECT_TRUE(read.list.first_box);
    EXPECT_TRUE(read.list.second_box);
    EXPECT_EQ(read.list.symbols, list.symbols);

    // Cut inside the third entry: two rows, and the boxes are not to be applied.
    const std::string bytes = FormatSymbolList(list);
    // Ten bytes reach back past the second box into the 300-letter code. The header is still
    // reported as read, which is why header and complete are separate answers.
    const auto cut = ParseSymbolList(bytes.data(), bytes.size() - 10);
    EXPECT_TRUE(cut.header);
    EXPECT_FALSE(cut.complete);
    EXPECT_EQ(cut.list.symbols, (std::vector<symbol_info>{kA, kB}));
    // Cut before the second box: the rows, and the box reads as unchecked.
    const auto no_second = ParseSymbolList(bytes.data(), bytes.size() - 4);
    // Complete speaks for the rows, not for the second box, so a file without that box still
    // counts.
    EXPECT_TRUE(no_second.complete);
    EXPECT_FALSE(no_second.list.second_box);
    // A missing file changes nothing.
    EXPECT_FALSE(LoadSymbolList(folder.path(), "ExportSymbols").header);
}

}  // namespace
}  // namespace account_test
