/*
 * Exercises a table file that keeps byte records under 64-bit ids, checking both what an open
 * object answers and the exact bytes left on disk. Records go in through put and come back through
 * get, while slurp, spit and image handle whole files, so that damaged layouts can be built by
 * hand and then opened. The usual path is to make and close a table, change or damage it, and open
 * it again with a fresh object. The inner blocks matter: leaving one destroys the object and
 * closes its table before the next object opens the same path.
 */
#include "base/dsfile.h"

#include "tests/support/fault_log_recorder.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using qen::ds::dsfile;
using qen::ds::ds_header_t;
using qen::ds::ds_index_t;

namespace {

bool put(dsfile& f, uint64_t id, const std::string& bytes) {
    return f.insert(id, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
}

// Folds the outcomes into one string, so a test can tell an id without an entry from an entry
// whose bytes cannot be fetched. The buffer takes its size from the index entry, because read_data
// gets no length of its own.
std::string get(const dsfile& f, uint64_t id) {
    const ds_index_t* e = f.get_index_by_id(id);
    if (!e) return "<none>";
    std::string out(e->length, '\0');
    if (!f.read_data(reinterpret_cast<unsigned char*>(out.data()), e)) return "<unreadable>";
    return out;
}

// Binary mode keeps the bytes as they are on disk. A path that cannot be opened gives an empty
// string rather than a failure.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A table file holding the given records, closed.
void make_table(const std::string& path, std::initializer_list<std::pair<uint64_t, std::string>> records) {
    dsfile f;
    // A failed ASSERT returns from this helper only; the calling test runs on and fails at its own
    // checks.
    ASSERT_TRUE(f.create(path.c_str()));
    for (const auto& [id, bytes] : records) ASSERT_TRUE(put(f, id, bytes));
}

// The temporary stream is destroyed at the end of the statement, so the bytes are written out and
// the file closed before a test opens it. Earlier contents are replaced.
void spit(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// A table image: header, then the given entries, then `data`.
std::string image(const std::vector<ds_index_t>& entries, const std::string& data, uint32_t head_length = 16) {
    // Count and data size are taken from the arguments, so an image agrees with itself unless the
    // caller spoils it. Two entries and five data bytes give 16 + 2 * 18 + 5 = 57 bytes.
    ds_header_t h{head_length, 0, 0, static_cast<uint32_t>(entries.size()), static_cast<uint32_t>(data.size())};
    std::string out(reinterpret_cast<const char*>(&h), sizeof(h));
    for (const ds_index_t& e : entries) out.append(reinterpret_cast<const char*>(&e), sizeof(e));
    return out + data;
}

}  // namespace

TEST(DsfileTest, CreateAndCloseWithoutChangesLeavesAnEmptyTable) {
    temp_folder dir;
    const std::string path = (dir / "t.ds");
    {
        dsfile f;
        ASSERT_TRUE(f.create(path.c_str()));
        EXPECT_TRUE(f.isopened());
        EXPECT_EQ(f.get_filepath(), path);
        EXPECT_FALSE(f.create(path.c_str()));  // already open
        EXPECT_FALSE(f.open(path.c_str()));
    }
    // A bare header: no index entries and no data.
    EXPECT_EQ(fs::file_size(path), 16u);
    dsfile f;
    ASSERT_TRUE(f.open(path.c_str()));
    EXPECT_EQ(f.get_index_size(), 0u);
    EXPECT_TRUE(f.is_valid());
}

TEST(DsfileTest, InsertRemoveCompactAndReopen) {
    temp_folder dir;
    const std::string path = (dir / "t.ds");
    {
        dsfile f;
        ASSERT_TRUE(f.create(path.c_str()));
        // The ids go in unsorted; after reopening, the entries are expected in id order.
        ASSERT_TRUE(put(f, 5, "five"));
        ASSERT_TRUE(put(f, 1, "one"));
        ASSERT_TRUE(put(f, 3, "three"));
        ASSERT_TRUE(put(f, 1, "ONE!"));  // replaced: appended, the old bytes kept until compaction
        // 4 + 3 + 5 + 4 bytes: the replaced "one" still counts.
        EXPECT_EQ(f.get_data_size(), 16u);
        EXPECT_EQ(get(f, 1), "ONE!");
        f.remove(3);
        f.set_flag(7);
        f.set_version(2);
        // A null pointer with a length of 1 is refused and must add no entry, which the file size
        // below confirms.
        EXPECT_FALSE(f.insert(9, nullptr, 1));
        f.close();
        EXPECT_FALSE(f.isopened());
        EXPECT_EQ(f.get_filepath(), "");
    }
    EXPECT_FALSE(fs::exists(path + ".tmp"));
    // Closing compacted the file: a header, two entries of 18 bytes, and the 8 bytes of "ONE!" and
    // "five". The removed "three" and the replaced "one" are gone.
    EXPECT_EQ(fs::file_size(path), 16u + 2u * 18u + 8u);
    {
        dsfile f;
        ASSERT_TRUE(f.open(path.c_str()));
        EXPECT_EQ(f.get_index_size(), 2u);
        EXPECT_EQ(f.get_data_size(), 8u);
        EXPECT_EQ(f.get_flag(), 7);
        EXPECT_EQ(f.get_version(), 2);
        EXPECT_EQ(get(f, 1), "ONE!");
        EXPECT_EQ(get(f, 5), "five");
        EXPECT_EQ(get(f, 3), "<none>");
        // The unary plus makes a plain value of the field. The checks take their arguments by
        // reference, which cannot bind to a field of a packed 18-byte entry.
        EXPECT_EQ(+f.get_index_by_pos(0)->flags, 0);
        const qen::ds::dataset all = f.to_dataset();
        EXPECT_EQ(all.get_index_size(), 2u);
        const qen::ds::dataset tail = f.copy(1, 5);
        ASSERT_EQ(tail.get_index_size(), 1u);
        EXPECT_EQ(+tail.get_index_by_pos(0)->id, 5u);
        // Left for the destructor to store: no close() is called in this block.
        ASSERT_TRUE(put(f, 3, "three again"));
    }
    dsfile f;
    ASSERT_TRUE(f.open(path.c_str()));
    EXPECT_EQ(get(f, 3), "three again");
    // The data area now holds 4 + 4 + 11 bytes.
    EXPECT_EQ(fs::file_size(path), 16u + 3u * 18u + 19u);
}

TEST(DsfileTest, FlagAndVersionReachTheFileOnlyWithAChange) {
    temp_folder dir;
    const std::string path = (dir / "t.ds");
    make_table(path, {});
    {
        dsfile f;
        ASSERT_TRUE(f.open(path.c_str()));
        // Setting the flag does not count as an edit, so closing writes nothing and the value is
        // lost.
        f.set_flag(9);
    }
    dsfile f;
    ASSERT_TRUE(f.open(path.c_str()));
    EXPECT_EQ(f.get_flag(), 0);
}

TEST(DsfileTest, ReadOnlyObjectChangesNothing) {
    temp_folder dir;
    const std::string path = (dir / "t.ds");
    make_table(path, {{1, "one"}});
    const std::string before = slurp(path);
    dsfile ro(true);
    EXPECT_FALSE(ro.create((dir / "other.ds").c_str()));
    ASSERT_TRUE(ro.open(path.c_str()));
    EXPECT_FALSE(put(ro, 2, "two"));
    ro.remove(1);
    // remove() reports nothing, so the unchanged flags and the still readable record show that it
    // was ignored.
    EXPECT_EQ(+ro.get_index_by_id(1)->flags, 0);
    EXPECT_EQ(get(ro, 1), "one");
    ro.close();
    EXPECT_EQ(slurp(path), before);
}

// A writer killed in the middle of its edits leaves the appended records behind the table it
// last closed; the table opens as it was then.
TEST(DsfileTest, AWriterKilledDuringItsEditsLeavesTheLastClosedTable) {
    temp_folder dir;
    const std::string path = (dir / "t.ds");
    make_table(path, {{1, "one"}, {2, "two"}, {3, "three"}});
    const std::string closed = slurp(path);

    // The pipe tells the parent when the edits are done; killing the child earlier could catch it
    // before it had appended anything.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    // The child must not leave this block: returning would run the destructor, which closes the
    // table, and would carry on the test program in a second process.
    if (writer == 0) {
        dsfile f;
        bool ok = f.open(path.c_str());
        // Appends 190 records of 100 bytes, ids 10 to 199, stopping at the first refusal.
        for (uint64_t id = 10; ok && id < 200; ++id) ok = put(f, id, std::string(100, char('a' + id % 26)));
        ok = ok && put(f, 2, "two, longer");
        f.remove(1);
        const char done = ok ? 'y' : 'n';
        if (::write(ready[1], &done, 1) != 1) ::_exit(1);
        for (;;) ::pause();  // killed here, never closing the table
    }
    ::close(ready[1]);
    char done = 0;
    // Blocks until the child reports. The parent has closed its own write end, so a child that
    // dies early gives a read of 0 bytes instead of an endless wait.
    ASSERT_EQ(::read(ready[0], &done, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(::kill(writer, SIGKILL), 0);
    int status = 0;
    // After the wait the child is gone, and its open file with it, so the openings below do not
    // compete with it.
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    // Checked after the kill and the wait, so that a failure here does not leave a paused child
    // behind.
    ASSERT_EQ(done, 'y');
    ASSERT_GT(fs::file_size(path), closed.size()) << "the killed writer appended its records";

    // Read-only goes first: it has to find the surplus records still in the file, and the writable
    // opening cuts them off.
    for (const bool read_only : {true, false}) {
        SCOPED_TRACE(read_only ? "read-only" : "writable");
        fault_log_recorder log;
        dsfile f(read_only);
        ASSERT_TRUE(f.open(path.c_str()));
        EXPECT_EQ(f.get_index_size(), 3u);
        EXPECT_EQ(get(f, 1), "one");
        EXPECT_EQ(get(f, 2), "two");
        EXPECT_EQ(get(f, 3), "three");
        EXPECT_EQ(get(f, 10), "<none>");
        EXPECT_NE(log.lines.find(read_only ? "left out" : "cut off"), std::string::npos) << log.lines;
        EXPECT_EQ(slurp(path) == closed, !read_only) << "cut only when the file may be written";
    }

    // The recovered table takes edits again.
    {
        dsfile f;
        ASSERT_TRUE(f.open(path.c_str()));
        ASSERT_TRUE(put(f, 4, "four"));
    }
    dsfile f;
    ASSERT_TRUE(f.open(path.c_str()));
    EXPECT_EQ(f.get_index_size(), 4u);
    EXPECT_EQ(get(f, 4), "four");
    EXPECT_EQ(get(f, 3), "three");
}

TEST(DsfileTest, AFailedCompactionKeepsTheFile) {
    temp_folder dir;
    const std::string path = (dir / "t.ds");
    make_table(path, {{1, "one"}});
    const std::string before = slurp(path);
    fs::create_directory(path + ".tmp");  // the temporary file cannot be made
    {
        dsfile f;
        ASSERT_TRUE(f.open(path.c_str()));
        // This edit makes the close at the end of the block attempt a compaction, which fails on
        // the directory above.
        f.remove(1);
    }
    EXPECT_EQ(slurp(path), before);
    dsfile f;
    ASSERT_TRUE(f.open(path.c_str()));
    EXPECT_EQ(get(f, 1), "one");
}

TEST(DsfileTest, RefusesMalformedAndHostileHeads) {
    temp_folder dir;
    const std::string path = (dir / "t.ds");
    // Fields are id, flags, offset and length: a covers "abc" at 0 to 2, b covers "de" at 3 and 4.
    const ds_index_t a{1, 0, 0, 3}, b{2, 0, 3, 2};
    std::string huge_count = image({}, "");
    const uint32_t count = 0xFFFFFFFF;
    // The entry count sits at byte 8 of the header; the file claims 4294967295 entries and holds
    // none.
    std::memcpy(huge_count.data() + 8, &count, 4);
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Each image spoils one thing. In the record past the data area, 3 + 0xFFFFFFFF wraps to 2 in
    // 32 bits and would seem to fit in 5 bytes, so the bounds check has to survive that overflow.
    const Case cases[] = {
        {"head length not 16", image({a, b}, "abcde", 18)},
        {"index cut short", image({a, b}, "abcde").substr(0, 16 + 18 + 5)},
        {"count far beyond the file", huge_count},
        {"record past the data area", image({a, ds_index_t{2, 0, 3, 0xFFFFFFFF}}, "abcde")},
        {"offset past the data area", image({a, ds_index_t{2, 0, 0xFFFFFFF0, 2}}, "abcde")},
        {"ids out of order", image({b, a}, "abcde")},
        {"an id twice", image({a, ds_index_t{1, 0, 3, 2}}, "abcde")},
        {"shorter than a header", std::string(10, '\0')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        spit(path, c.bytes);
        dsfile f;
        EXPECT_FALSE(f.open(path.c_str()));
        EXPECT_FALSE(f.isopened());
    }
    // The same two entries undamaged do open, so the refusals above come from the damage.
    spit(path, image({a, b}, "abcde"));
    dsfile f;
    ASSERT_TRUE(f.open(path.c_str()));
    EXPECT_EQ(get(f, 2), "de");
}

TEST(DsfileTest, AFileShorterThanItsHeadOpensButDoesNotReadPastItsEnd) {
    temp_folder dir;
    const std::string path = (dir / "t.ds");
    // The header promises 43 data bytes but 10 are kept. Record 1 needs bytes 0 to 2 and is whole;
    // record 2 needs bytes 3 to 42 and is cut.
    spit(path, image({ds_index_t{1, 0, 0, 3}, ds_index_t{2, 0, 3, 40}}, std::string(43, 'z')).substr(0, 16 + 36 + 10));
    dsfile f;
    ASSERT_TRUE(f.open(path.c_str()));
    EXPECT_EQ(get(f, 1), "zzz");
    EXPECT_EQ(get(f, 2), "<unreadable>");
    EXPECT_EQ(f.to_dataset().get_index_size(), 0u);  // a record that cannot be read spoils the copy
    EXPECT_FALSE(put(f, 3, "new"));  // would leave a hole under the missing record
    f.close();
    EXPECT_EQ(fs::file_size(path), 16u + 36u + 10u);
}

TEST(DsfileTest, DenyFlagsKeepOtherOpeningsOut) {
    temp_folder dir;
    const std::string path = (dir / "t.ds");
    make_table(path, {});

    dsfile shared_a, shared_b;
    ASSERT_TRUE(shared_a.open(path.c_str()));
    EXPECT_TRUE(shared_b.open(path.c_str()));
    // Built to read, letting others read but not write: below, the reader gets in beside it and
    // the writer does not.
    dsfile deny_write(true, true, false);
    EXPECT_FALSE(deny_write.open(path.c_str()));  // others may write
    // Both writable objects must go before deny_write can open.
    shared_a.close();
    shared_b.close();

    ASSERT_TRUE(deny_write.open(path.c_str()));
    dsfile reader(true);
    EXPECT_TRUE(reader.open(path.c_str()));
    dsfile writer;
    EXPECT_FALSE(writer.open(path.c_str()));
}
