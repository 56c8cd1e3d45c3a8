/*
 * Checks the diary store through its own calls and against the raw bytes of its two files. The
 * index starts with a 16-byte header (header size, record count, record size, bytes of data in
 * use), followed by records that point at slots in the data file. An entry's id is its position in
 * the index: Write hands it out for an entry with id -1 and may replace it when the text outgrows
 * its slot. The helpers build the expected bytes independently of the store, and the files are
 * compared after Flush.
 */
#include "app/account/diary_store.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // Stream buffer iterators copy every byte, whitespace included; a file that cannot be opened
    // reads as an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}
void WriteAll(const std::string& path, const std::string& bytes)
{
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // a store opens it.
    std::ofstream(path, std::ios::binary) << bytes;
}
std::string LE(std::initializer_list<uint32_t> values)
{
    std::string out;
    for (uint32_t v : values)
        for (int i = 0; i < 4; ++i) out += static_cast<char>(v >> (8 * i));
    return out;
}
// An index record: flags, slot offset, slot length.
std::string IndexRecord(uint8_t flags, uint32_t offset, uint32_t length) { return std::string(1, static_cast<char>(flags)) + LE({offset, length}); }
// A data record in a zero-filled slot.
std::string Slot(uint32_t slot_length, uint32_t date, const std::string& key, const std::string& text)
{
    // Five 32-bit numbers make the 20-byte header: its own size, the whole record's length, key
    // length, text length and date. The text "short" without a key gives 20, 25, 0, 5 and the
    // date.
    std::string record = LE({20, static_cast<uint32_t>(20 + key.size() + text.size()), static_cast<uint32_t>(key.size()),
                             static_cast<uint32_t>(text.size()), date}) +
                         key + text;
    record.resize(slot_length, '\0');
    return record;
}

class DiaryStoreTest : public ::testing::Test {
protected:
    // Declared before `store`, so the store is destroyed first, while its folder still exists.
    temp_folder user;
    DiaryStore store;
    std::string Index() { return ReadAll(user / "DIARY/diary.idx"); }
    std::string Data() { return ReadAll(user / "DIARY/diary.dat"); }
};

const std::string kSymbolKey = DiaryStore::SymbolKey(1, "600000");

TEST_F(DiaryStoreTest, RecordsTakeSlotsOf256BytesAndTheFilesHoldTheLayout)
{
    // The code, a dot and the market as one raw byte: 6 + 1 + 1 = 8. A general entry has the empty
    // key.
    EXPECT_EQ(kSymbolKey, std::string("600000.\x01", 8));
    EXPECT_EQ(DiaryStore::SymbolKey(0, ""), "");
    ASSERT_TRUE(store.Open(user.path()));
    EXPECT_TRUE(std::filesystem::is_directory(user / "DIARY"));
    EXPECT_FALSE(std::filesystem::exists(user / "DIARY/diary.idx")) << "nothing is written before a flush";

    DiaryEntry general{-1, 20240315, ""};
    ASSERT_TRUE(store.Write(general, std::string(80, 'a')));  // 100 bytes: one 256-byte slot
    DiaryEntry symbol{-1, 20240316, kSymbolKey};
    // 20 + 8 + 228 is exactly 256, yet the slot is 512: a new slot is the next multiple of 256
    // above the record's length.
    ASSERT_TRUE(store.Write(symbol, std::string(228, 'b')));  // 256 bytes: 512
    EXPECT_EQ(general.id, 0);
    EXPECT_EQ(symbol.id, 1);
    EXPECT_TRUE(store.IsChanged());
    ASSERT_TRUE(store.Flush());
    EXPECT_FALSE(store.IsChanged());

    EXPECT_EQ(Index(), LE({16, 2, 9, 768}) + IndexRecord(1, 0, 256) + IndexRecord(1, 256, 512));
    EXPECT_EQ(Data(), Slot(256, 20240315, "", std::string(80, 'a')) + Slot(512, 20240316, kSymbolKey, std::string(228, 'b')));
    EXPECT_FALSE(std::filesystem::exists(user / "DIARY/diary.idx.tmp"));

    // Opened again, the same entries and texts.
    DiaryStore again;
    ASSERT_TRUE(again.Open(user.path()));
    std::vector<DiaryEntry> entries;
    again.List(entries, "");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].key, kSymbolKey);
    EXPECT_EQ(entries[1].date, 20240316u);
    std::string text;
    ASSERT_TRUE(again.ReadText(1, text));
    EXPECT_EQ(text, std::string(228, 'b'));
    // Two records have ids 0 and 1, so 2 is the first id past the end.
    EXPECT_FALSE(again.ReadText(2, text));
    EXPECT_FALSE(again.ReadText(-1, text));
}

TEST_F(DiaryStoreTest, ARecordThatOutgrowsItsSlotMovesAndOneThatFitsStaysInPlace)
{
    ASSERT_TRUE(store.Open(user.path()));
    // Date and key are the same on purpose: they do not identify a record, the id does.
    DiaryEntry first{-1, 20240315, ""}, second{-1, 20240315, ""};
    ASSERT_TRUE(store.Write(first, std::string(200, 'a')));
    ASSERT_TRUE(store.Write(second, "second"));
    ASSERT_TRUE(store.Flush());
    const size_t index_before = Index().size();

    // 20 + 240 bytes no longer fit 256: a new record at the end, the old one deleted.
    ASSERT_TRUE(store.Write(first, std::string(240, 'c')));
    // Write changes the id in the caller's entry, and later writes must use the new one.
    EXPECT_EQ(first.id, 2);
    ASSERT_TRUE(store.Flush());
    const std::string index = Index();
    EXPECT_EQ(index.size(), index_before + 9);
    // The old index record stays in place with its flags changed, so the ids after it do not
    // shift. The moved one is the third record, at 16 + 2 * 9 = 34.
    EXPECT_EQ(index.substr(16, 9), IndexRecord(3, 0, 256));
    EXPECT_EQ(index.substr(34, 9), IndexRecord(1, 512, 512));
    std::vector<DiaryEntry> entries;
    store.List(entries, "");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].id, 1);
    EXPECT_EQ(entries[1].id, 2);
    std::string text;
    EXPECT_FALSE(store.ReadText(0, text));

    // A shorter text is written over the start of the slot; the rest of the slot stays as it was.
    ASSERT_TRUE(store.Write(first, "short"));
    EXPECT_EQ(first.id, 2);
    ASSERT_TRUE(store.Flush());
    const std::string data = Data();
    // 256 + 256 + 512: the deleted record's slot still takes up its space.
    EXPECT_EQ(data.size(), 1024u);
    EXPECT_EQ(data.substr(512, 25), Slot(25, 20240315, "", "short"));
    // These bytes are left from the 240-byte text; the text length in the record header keeps them
    // out of ReadText.
    EXPECT_EQ(data.substr(512 + 25, 10), std::string(10, 'c'));
    ASSERT_TRUE(store.ReadText(2, text));
    EXPECT_EQ(text, "short");

    // The old id is gone for good; an id past the count never was.
    DiaryEntry stale{0, 20240315, ""};
    EXPECT_FALSE(store.Write(stale, "x"));
    EXPECT_EQ(store.GetLastError(), "更新失败, 已删除的记录");
    DiaryEntry unknown{7, 20240315, ""};
    EXPECT_FALSE(store.Write(unknown, "x"));
    EXPECT_EQ(store.GetLastError(), "更新失败, 不存在的记录");
}

TEST_F(DiaryStoreTest, ASymbolsListHoldsTheGeneralEntriesAndItsOwn)
{
    ASSERT_TRUE(store.Open(user.path()));
    DiaryEntry general{-1, 20240315, ""}, mine{-1, 20240315, kSymbolKey}, other{-1, 20240316, DiaryStore::SymbolKey(2, "000001")};
    for (DiaryEntry* e : {&general, &mine, &other}) ASSERT_TRUE(store.Write(*e, "t"));
    std::vector<DiaryEntry> entries;
    store.List(entries, kSymbolKey);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].id, 0);
    EXPECT_EQ(entries[1].id, 1);
    // Emptied first, so the count holds whether List appends or replaces.
    entries.clear();
    store.List(entries, "");
    EXPECT_EQ(entries.size(), 3u);
}

// Files that do not describe a diary are refused and kept as they are; a record whose slot lies outside the
// data is only left out.
TEST_F(DiaryStoreTest, BrokenFilesAreRefusedAndKept)
{
    const std::string good_data = Slot(256, 20240315, "", "one");
    struct Case {
        const char* name;
        std::string index, data;
    };
    // Each row breaks the rule it names. In the overflow row 0x40000000 records of 9 bytes need
    // 0x240000000 bytes, more than 32 bits can hold.
    const Case cases[] = {
        {"index shorter than its header", LE({16, 0}), good_data},
        {"header size below 16", LE({8, 1, 9, 256}) + IndexRecord(1, 0, 256), good_data},
        {"record size below 9", LE({16, 1, 4, 256}) + IndexRecord(1, 0, 256), good_data},
        {"a record size no index uses", LE({16, 0, 0x58000000, 0}), good_data},
        {"more records than the index holds", LE({16, 2, 9, 256}) + IndexRecord(1, 0, 256), good_data},
        {"a count that overflows 32 bits", LE({16, 0x40000000, 9, 256}) + IndexRecord(1, 0, 256), good_data},
        {"more data used than the data file holds", LE({16, 1, 9, 4096}) + IndexRecord(1, 0, 256), good_data},
        {"an index without its data", LE({16, 1, 9, 256}) + IndexRecord(1, 0, 256), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        temp_folder folder;
        std::filesystem::create_directories(folder / "DIARY");
        WriteAll(folder / "DIARY/diary.idx", c.index);
        if (!c.data.empty()) WriteAll(folder / "DIARY/diary.dat", c.data);
        DiaryStore broken;
        EXPECT_FALSE(broken.Open(folder.path()));
        EXPECT_FALSE(broken.GetLastError().empty());
        std::vector<DiaryEntry> entries;
        broken.List(entries, "");
        EXPECT_TRUE(entries.empty());
        DiaryEntry entry{-1, 20240317, ""};
        // After a refused Open the store must not write either, or the next Flush or Close would
        // replace files the user might still recover.
        EXPECT_FALSE(broken.Write(entry, "new"));
        EXPECT_FALSE(broken.Flush());
        broken.Close();
        EXPECT_EQ(ReadAll(folder / "DIARY/diary.idx"), c.index);
        EXPECT_EQ(std::filesystem::exists(folder / "DIARY/diary.dat"), !c.data.empty());
    }

    // Slots past the used data, or records longer than their slot, are skipped; the rest of the diary works.
    std::filesystem::create_directories(user / "DIARY");
    std::string bad_record = Slot(256, 20240316, "", "two");
    // Bytes 4 to 7 hold the record's length; 300 does not fit its 256-byte slot, so record 1 is
    // skipped.
    bad_record.replace(4, 4, LE({300}));
    // With 512 bytes in use, record 2 starts at the end. Record 3 ends at 0xFFFFFF00 + 0x200,
    // which wraps to 0x100 in 32 bits and would look as if it lay inside the data.
    WriteAll(user / "DIARY/diary.idx", LE({16, 4, 9, 512}) + IndexRecord(1, 0, 256) + IndexRecord(1, 256, 256) +
                                           IndexRecord(1, 512, 256) + IndexRecord(1, 0xFFFFFF00, 0x200));
    WriteAll(user / "DIARY/diary.dat", good_data + bad_record);
    ASSERT_TRUE(store.Open(user.path()));
    std::vector<DiaryEntry> entries;
    store.List(entries, "");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].id, 0);
    std::string text;
    EXPECT_FALSE(store.ReadText(2, text));
    DiaryEntry outside{3, 20240316, ""};
    EXPECT_FALSE(store.Write(outside, "x"));
    DiaryEntry added{-1, 20240318, ""};
    ASSERT_TRUE(store.Write(added, "new"));
    // Skipped records keep their places in the index, so the new id follows all four.
    EXPECT_EQ(added.id, 4);
    EXPECT_TRUE(store.Flush());
}

}  // namespace
