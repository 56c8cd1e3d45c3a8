/*
 * Checks the watch lists and the temporary selection lists, which live as blocks in the block
 * store: Load creates and fills them, AddSelfSymbol and RemoveSelfSymbol edit them, and Save
 * writes them to four XML files in the User folder. The tests read the result back both from the
 * store and from the files' text. The store, the program path and the interface options belong to
 * the whole process, so the fixture sets them for each test and puts them back afterwards. Load
 * runs before the edits in each test that uses a manager.
 */
#include "app/config/config.h"
#include "app/shell/symbol_manager.h"
#include "base/common/xpath.h"
#include "tests/app/shell/quote_world.h"

#include <filesystem>

namespace {

using Symbols = std::vector<symbol_info>;

// The installation of the quote world is also the program's: its User folder holds the files.
class WatchListWorld : public QuoteWorld {
protected:
    // The program path is root/bin/..., so the User folder is looked for next to bin, directly
    // under the temporary tree. The lambda holds a copy of the root and does not depend on the
    // fixture staying alive.
    void SetUp() override {
        QuoteWorld::SetUp();
        XPath::SetProgramFileSource([root = tree.path()] { return root + "/bin/velmor"; });
        SetAddFront(false);
    }
    // The option and the path source outlive the test. Left in place, they would change where the
    // next test adds symbols and point it at a deleted folder.
    void TearDown() override {
        SetAddFront(false);
        XPath::SetProgramFileSource(nullptr);
        QuoteWorld::TearDown();
    }
    static void SetAddFront(bool on) {
        boost::serialization::singleton<CConfig>::get_mutable_instance().GetInterfaceConfig().SelfBlockAddFront = on;
    }
    // Returns the members in block order, which the tests compare exactly because the order is
    // part of what is saved.
    static Symbols Members(const block_info& b) {
        Symbols out;
        BlockApi::GetMemberList(b, out);
        return out;
    }
    // Only builds the path. A test that writes a file before Load has to create the folder itself.
    std::string User(const char* name) const { return tree / ("User/" + std::string(name)); }

    CSymbolManager manager;
};

const block_info kWatch0{gbk("自选股"), gbk("自选股")};

TEST_F(WatchListWorld, AFirstRunCreatesTheBlocksAndSaveWritesTheFourFiles) {
    // Whatever the cloud file holds for the three staged lists, they start empty.
    std::filesystem::create_directories(tree / "User");
    // The file gives a member to one ordinary block and to one staged list (战法初选). After Load the
    // ordinary block still has 000002, while the staged list exists but is empty.
    write_file(User("TmpYunSelSymbol.xml"), R"(<?xml version="1.0" encoding="utf-8"?>
<Config_V1><CATEGORY N="云选股"><BLK N="云选股"><M S="1" C="000002"/></BLK><BLK N="战法初选"><M S="1" C="000001"/></BLK></CATEGORY></Config_V1>
)");
    // Succeeds although the other three files are missing, as on a first run.
    EXPECT_TRUE(manager.Load());
    for (int i = 0; i <= 10; ++i) EXPECT_TRUE(BlockApi::Has({gbk("自选股"), CSymbolManager::GetSelfBlockName(i)})) << i;
    for (const char* name : {"战法初选", "策略优选", "阶段排行"}) {
        EXPECT_TRUE(BlockApi::Has({gbk("云选股"), gbk(name)})) << name;
        EXPECT_TRUE(Members({gbk("云选股"), gbk(name)}).empty()) << name;
    }
    EXPECT_EQ(Members({gbk("云选股"), gbk("云选股")}), (Symbols{{1, "000002"}}));
    EXPECT_TRUE(BlockApi::Has({gbk("临时选股"), gbk("临时选股")}));
    EXPECT_TRUE(BlockApi::Has({gbk("云盯盘筛选"), gbk("云盯盘筛选")}));

    ASSERT_TRUE(manager.AddSelfSymbol({2, "600000"}, 0));
    ASSERT_TRUE(manager.AddSelfSymbol({1, "000001"}, 0));
    manager.Save();
    for (const char* f : {"SelfSymbol.xml", "TmpSelSymbol.xml", "TmpYunSelSymbol.xml", "TmpYunSignalSelSymbol.xml"})
        EXPECT_TRUE(std::filesystem::exists(User(f))) << f;
    // The file is searched with UTF-8 literals, whereas block names in memory are GBK; saving has
    // to convert them.
    const std::string self = read_file(User("SelfSymbol.xml"));
    EXPECT_NE(self.find("<Config_V1>"), std::string::npos);
    const auto list = self.find("<BLK N=\"自选股\">");
    ASSERT_NE(list, std::string::npos) << self;
    // Both searches start at the list's own tag, so the same symbol in an earlier block cannot
    // match. Comparing the two offsets then proves the order.
    const auto first = self.find("<M S=\"2\" C=\"600000\"/>", list);
    const auto second = self.find("<M S=\"1\" C=\"000001\"/>", list);
    ASSERT_NE(first, std::string::npos) << self;
    EXPECT_LT(first, second);
    EXPECT_EQ(self.find("自选板块"), std::string::npos) << "a category that does not exist is not written";

    // A second load reads no file and keeps the watch lists.
    write_file(User("SelfSymbol.xml"), R"(<?xml version="1.0" encoding="utf-8"?>
<Config_V1><CATEGORY N="自选股"><BLK N="自选股"><M S="1" C="000002"/></BLK></CATEGORY></Config_V1>
)");
    // The file just written holds only 000002; had it been read, the two symbols added above would
    // be gone.
    EXPECT_TRUE(manager.Load());
    EXPECT_EQ(Members(kWatch0), (Symbols{{2, "600000"}, {1, "000001"}}));
}

// The result tells whether the list changed. With the option on, b moves in [a, b, c] to give [b,
// a, c] and true; with it off, a symbol that is already a member stays where it is and the answer
// is false.
TEST_F(WatchListWorld, AddingHonoursTheAddFrontOption) {
    const symbol_info a{1, "A"}, b{1, "B"}, c{1, "C"};
    const struct {
        const char* what;
        bool front;
        Symbols before;
        symbol_info added;
        bool result;
        Symbols after;
    } cases[] = {
        {"front: a new symbol goes first", true, {a, b}, c, true, {c, a, b}},
        {"front: a member moves first", true, {a, b, c}, b, true, {b, a, c}},
        {"end: a new symbol goes last", false, {a, b}, c, true, {a, b, c}},
        {"end: a member stays", false, {a, b}, b, false, {a, b}},
    };
    manager.Load();
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        // The starting list is set directly in the block store, which bypasses the option under
        // test and fixes the order exactly.
        BlockApi::ClearMember(kWatch0);
        BlockApi::AddMembers(kWatch0, k.before);
        SetAddFront(k.front);
        EXPECT_EQ(manager.AddSelfSymbol(k.added, 0), k.result);
        EXPECT_EQ(Members(kWatch0), k.after);
        EXPECT_TRUE(manager.IsSelfSymbol(k.added, 0));
    }
    EXPECT_FALSE(manager.AddSelfSymbol({}, 0));
    // The lists are numbered 0 to 10, so 11 is refused, as is an empty symbol.
    EXPECT_FALSE(manager.AddSelfSymbol(a, 11));
    manager.RemoveSelfSymbol(a, 0);
    EXPECT_FALSE(manager.IsSelfSymbol(a, 0));
}

TEST_F(WatchListWorld, FilesThatDoNotLoadAreNeverWrittenOver) {
    // A malformed file is moved aside; an unreadable one (a folder here) is kept and not written;
    // a missing one is no fault. One line each for the message after login.
    const std::string bad = "<Config_V1><CATEGORY N=";
    // A folder under the file's name cannot be read as a file, whatever rights the test runs with.
    // The call also creates the User folder that the next line writes into.
    std::filesystem::create_directories(User("TmpSelSymbol.xml"));
    write_file(User("SelfSymbol.xml"), bad);
    // Load still reports success; the trouble is told through TakeLoadProblems.
    ASSERT_TRUE(manager.Load());

    EXPECT_EQ(read_file(User("SelfSymbol.xml.bad")), bad);
    EXPECT_TRUE(std::filesystem::is_directory(User("TmpSelSymbol.xml")));
    // Taking the problems also clears them, so a second call returns an empty list and each fault
    // is shown once.
    const std::vector<std::string> problems = manager.TakeLoadProblems();
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find("SelfSymbol.xml"), std::string::npos);
    EXPECT_NE(problems[1].find("TmpSelSymbol.xml"), std::string::npos);
    EXPECT_TRUE(manager.TakeLoadProblems().empty());

    ASSERT_TRUE(manager.AddSelfSymbol({1, "000001"}, 0));
    // False means that at least one file was not written, not that none was: SelfSymbol.xml is
    // saved with the new symbol.
    EXPECT_FALSE(manager.Save()) << "the unreadable file is not written";
    EXPECT_TRUE(std::filesystem::is_directory(User("TmpSelSymbol.xml")));
    EXPECT_NE(read_file(User("SelfSymbol.xml")).find("000001"), std::string::npos);
    EXPECT_EQ(read_file(User("SelfSymbol.xml.bad")), bad);
}

// A save that cannot be made (its temporary file's name taken by a folder, the User folder gone)
// keeps the file it would have replaced and says so; the next save that can be made writes it.
TEST_F(WatchListWorld, ASaveThatCannotBeMadeKeepsTheOldFileAndReportsFalse) {
    std::filesystem::create_directories(tree / "User");
    const std::string old = R"(<?xml version="1.0" encoding="utf-8"?>
<Config_V1><CATEGORY N="自选股"><BLK N="自选股"><M S="1" C="000002"/></BLK></CATEGORY></Config_V1>
)";
    write_file(User("SelfSymbol.xml"), old);
    ASSERT_TRUE(manager.Load());
    // The edit makes the list in memory differ from the file, so the old text found after the
    // failed save proves that the file was left alone.
    ASSERT_TRUE(manager.AddSelfSymbol({2, "600000"}, 0));

    std::filesystem::create_directories(User("SelfSymbol.xml.tmp"));
    EXPECT_FALSE(manager.Save());
    EXPECT_EQ(read_file(User("SelfSymbol.xml")), old);
    std::filesystem::remove(User("SelfSymbol.xml.tmp"));

    // The failed save did not discard the edit. It is still in the block store, so saving again is
    // enough to write it.
    EXPECT_TRUE(manager.Save());
    EXPECT_NE(read_file(User("SelfSymbol.xml")).find("600000"), std::string::npos);

    std::filesystem::remove_all(tree / "User");
    EXPECT_FALSE(manager.Save()) << "no folder to write into";
}

// Index 0 has the bare name and index 10 the name with its number. An index outside 0 to 10 gives
// an empty string; a name that is not one of the eleven gives -1, even 自选股11, which has the right
// beginning.
TEST(WatchListNamesTest, ElevenNamesByIndex) {
    EXPECT_EQ(CSymbolManager::GetSelfBlockName(0), gbk("自选股"));
    EXPECT_EQ(CSymbolManager::GetSelfBlockName(10), gbk("自选股10"));
    EXPECT_EQ(CSymbolManager::GetSelfBlockName(11), "");
    EXPECT_EQ(CSymbolManager::GetSelfBlockName(-1), "");
    EXPECT_EQ(CSymbolManager::GetSelfBlockIndex(gbk("自选股10")), 10);
    EXPECT_EQ(CSymbolManager::GetSelfBlockIndex(gbk("自选股11")), -1);
    EXPECT_EQ(CSymbolManager::GetSelfBlockIndex(gbk("自选板块")), -1);
}

}  // namespace
