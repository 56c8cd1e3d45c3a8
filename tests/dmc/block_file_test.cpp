// Block files: reading GBK names from UTF-8 documents, section references, level-2 blocks,
// the user's watch lists, saving through a temporary file, and the pushed private blocks.
#include "tests/support/temp_folder.h"
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <random>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "base/common/xstr.h"
#include "dmc/dmc_basemodule.h"

namespace fs = std::filesystem;

namespace {

// GBK in memory, as the module keeps names; the documents below are UTF-8 like the files.
std::string gbk(const std::string& utf8)
{
    return XStr::UTF82GBK(utf8);
}

symbol_info sym(uint8_t market, const char* code)
{
    return symbol_info{market, code};
}

using symbols = std::vector<symbol_info>;
using keys = std::vector<block_info>;

// Answers section 0x0101 with two symbols, as the quote module would.
class sectioned_module : public dmc_basemodule {
protected:
    void get_section_symbols(std::vector<symbol_info>& out, uint16_t section_id) override
    {
        // 0x0101 is 257, the number in the SEC element of the sample below. Other sections add
        // nothing.
        if (section_id == 0x0101) {
            out.push_back(sym(1, "000001"));
            out.push_back(sym(1, "000016"));
        }
    }
};

// The list keeps the module's order, so the comparisons in the tests check the order of members as
// well as their presence.
symbols members(const b_module& m, const block_info& key)
{
    symbols list;
    m.get_block_member_list(key, list);
    return list;
}

// Yields level-1 blocks only; level-2 blocks are reached through get_block_children.
keys all_blocks(const b_module& m)
{
    keys list;
    m.get_block_list(list);
    return list;
}

// Besides the good blocks, it holds one case for each rule of the reader: a BLK2 inside a BLK2, a
// BLK2 without a name, a section reference, a BLK with an index but no name, and members whose
// market is out of range, not a number or absent.
const char* const sample = R"(<?xml version="1.0" encoding="utf-8"?>
<Config_V1>
	<CATEGORY N="申万行业">
		<BLK N="银行" S="2" C="801780" D="20210104" CM="3">
			<M S="1" C="600000"/>
			<BLK2 N="国有大型银行" S="2" C="801781">
				<M S="1" C="601398"/>
				<M S="1" C="600000"/>
				<BLK2 N="ignored"><M S="1" C="999999"/></BLK2>
			</BLK2>
			<BLK2/>
			<SEC C="257"/>
		</BLK>
		<BLK N="仅名称"/>
		<BLK S="1" C="000300"><M S="1" C="600519"/></BLK>
		<BLK N="坏成员">
			<M S="0" C="600001"/>
			<M S="256" C="600002"/>
			<M S="x" C="600003"/>
			<M S="1"/>
			<M/>
			<M S=" 2 " C="000004"/>
			<Other S="1" C="600005"/>
		</BLK>
	</CATEGORY>
</Config_V1>
)";

TEST(BlockFile, ReadsASampleWithChineseNames)
{
    temp_folder folder;
    write_file((folder / "SysBlock.xml"), sample);
    sectioned_module m;
    ASSERT_TRUE(m.load_file((folder / "SysBlock.xml")));

    const std::string category = gbk("申万行业");
    const block_info bank{category, gbk("银行")};
    const block_info big{category, gbk("银行"), gbk("国有大型银行")};
    // The BLK with code 000300 has no name, so it is left out together with its member. A block
    // with a name and nothing else is kept.
    EXPECT_EQ(all_blocks(m), (keys{bank, {category, gbk("仅名称")}, {category, gbk("坏成员")}}));

    // BLK2 members are the parent's too, once; SEC brings the section's symbols.
    EXPECT_EQ(members(m, bank), (symbols{sym(1, "600000"), sym(1, "601398"), sym(1, "000001"), sym(1, "000016")}));
    // 999999 is absent because a BLK2 nested in another BLK2 is ignored, members included.
    EXPECT_EQ(members(m, big), (symbols{sym(1, "601398"), sym(1, "600000")}));
    keys children;
    m.get_block_children(bank, children);
    // The empty BLK2 has no name and makes no child.
    EXPECT_EQ(children, (keys{big}));

    symbol_info index;
    qen::xdate begin;
    uint8_t method = 0;
    EXPECT_EQ(m.get_block_index(bank, index), 0);
    EXPECT_EQ(index, sym(2, "801780"));
    m.get_block_begin_date(bank, begin);
    EXPECT_EQ(begin.get_date(), 20210104u);
    m.get_block_combo_method(bank, method);
    EXPECT_EQ(method, 3);
    EXPECT_EQ(m.get_block_index(big, index), 0);
    EXPECT_EQ(index, sym(2, "801781"));

    const block_info name_only{category, gbk("仅名称")};
    // A block without an index answers 104, where the two blocks with one answered 0.
    EXPECT_EQ(m.get_block_index(name_only, index), 104);
    m.get_block_begin_date(name_only, begin);
    // begin still held 20210104 from the bank block, so this also shows that the call overwrites
    // the old date when the block has none.
    EXPECT_TRUE(begin.isempty());
    EXPECT_EQ(m.get_block_member_count(name_only), 0);

    // Markets 0, 256 and "x" are refused, as is a missing market or an element other than M. Only
    // " 2 " passes, read as 2 despite the blanks around it.
    EXPECT_EQ(members(m, {category, gbk("坏成员")}), (symbols{sym(2, "000004")}));
}

TEST(BlockFile, RootsAndMalformedDocuments)
{
    struct row {
        const char* what;
        std::string text;
        bool loaded;
        keys blocks;
    };
    // Each row starts with the block "kept" in category K. A text that is not well-formed returns
    // false and leaves it alone. A well-formed text with a foreign top element returns true but
    // brings nothing. In the third row the nameless CATEGORY is skipped, while the empty one named
    // K removes the blocks of K.
    const row rows[] = {
        {"a CATEGORY at the top", R"(<CATEGORY N="X"><BLK N="A"/></CATEGORY>)", true, {{"K", "kept"}, {"X", "A"}}},
        {"another top element", R"(<Other><CATEGORY N="X"><BLK N="A"/></CATEGORY></Other>)", true, {{"K", "kept"}}},
        {"an empty CATEGORY", R"(<Config_V1><CATEGORY/><CATEGORY N="K"/></Config_V1>)", true, {}},
        {"not well-formed", R"(<Config_V1><CATEGORY N="K"></Config_V1>)", false, {{"K", "kept"}}},
        {"not XML", "plain text", false, {{"K", "kept"}}},
        {"empty", "", false, {{"K", "kept"}}},
    };
    for (const row& r : rows) {
        dmc_basemodule m;
        m.create_block("K", "kept");
        EXPECT_EQ(m.load_text(r.text), r.loaded) << r.what;
        EXPECT_EQ(all_blocks(m), r.blocks) << r.what;
    }
    dmc_basemodule m;
    EXPECT_FALSE(m.load_file("/nonexistent/SysBlock.xml"));
}

TEST(BlockFile, ReloadingReplacesCategoriesButNeverTheWatchLists)
{
    // These names stay UTF-8 because they go into document text; lookups in the module need them
    // through gbk().
    const std::string self_symbol = "自选股";
    const std::string self_block = "自选板块";
    auto document = [](const std::string& category, const char* block, const char* code) {
        return "<Config_V1><CATEGORY N=\"" + category + "\"><BLK N=\"" + block + "\"><M S=\"1\" C=\"" + code +
               "\"/></BLK></CATEGORY></Config_V1>";
    };
    dmc_basemodule m;
    ASSERT_TRUE(m.load_text(document(self_block, "A", "600000")));
    // The same text twice must give one block with one member: this category is replaced on each
    // load, not added to.
    ASSERT_TRUE(m.load_text(document(self_block, "A", "600000")));
    EXPECT_EQ(all_blocks(m), (keys{{gbk(self_block), "A"}}));
    EXPECT_EQ(members(m, {gbk(self_block), "A"}), (symbols{sym(1, "600000")}));
    // Block A is gone after this load, since the new text names only B.
    ASSERT_TRUE(m.load_text(document(self_block, "B", "600001")));
    EXPECT_EQ(all_blocks(m), (keys{{gbk(self_block), "B"}}));

    ASSERT_TRUE(m.load_text(document(self_symbol, "A", "600000")));
    ASSERT_TRUE(m.load_text(document(self_symbol, "B", "600001")));
    // This category is merged instead. A and B both stay, and the second text for A adds 600002
    // behind 600000.
    ASSERT_TRUE(m.load_text(document(self_symbol, "A", "600002")));
    EXPECT_EQ(all_blocks(m), (keys{{gbk(self_block), "B"}, {gbk(self_symbol), "A"}, {gbk(self_symbol), "B"}}));
    EXPECT_EQ(members(m, {gbk(self_symbol), "A"}), (symbols{sym(1, "600000"), sym(1, "600002")}));

    // An empty CATEGORY clears the blocks of a replaced category, but the category itself remains
    // known.
    ASSERT_TRUE(m.load_text("<Config_V1><CATEGORY N=\"" + self_block + "\"/></Config_V1>"));
    EXPECT_TRUE(m.has_category(gbk(self_block)));
    keys emptied;
    m.get_block_list(gbk(self_block), emptied);
    EXPECT_TRUE(emptied.empty());
}

TEST(BlockFile, SavesUtf8WithTabsAndReadsItBack)
{
    temp_folder folder;
    sectioned_module m;
    ASSERT_TRUE(m.load_text(sample));
    const std::string category = gbk("申万行业");
    m.create_block(gbk("自选股"), gbk("我的"));
    m.add_block_member({gbk("自选股"), gbk("我的")}, sym(1, "600519"));

    const std::string path = (folder / "SelfSymbol.xml");
    // The file follows the order of this argument, not the order in which the categories came into
    // the module. A name the module does not have is skipped without failing the save.
    ASSERT_TRUE(m.save_file(path, {gbk("自选股"), "unknown", category}));
    EXPECT_FALSE(fs::exists(path + ".tmp"));
    // The bank block is written flat: its own member, the one from its level-2 block and the two
    // from the section all become plain M elements. BLK2 and SEC are not written, so the saved
    // file needs no quote module to give the same members.
    const std::string expected = R"(<?xml version="1.0" encoding="utf-8"?>
<Config_V1>
	<CATEGORY N="自选股">
		<BLK N="我的">
			<M S="1" C="600519"/>
		</BLK>
	</CATEGORY>
	<CATEGORY N="申万行业">
		<BLK N="银行" S="2" C="801780" D="20210104" CM="3">
			<M S="1" C="600000"/>
			<M S="1" C="601398"/>
			<M S="1" C="000001"/>
			<M S="1" C="000016"/>
		</BLK>
		<BLK N="仅名称"/>
		<BLK N="坏成员">
			<M S="2" C="000004"/>
		</BLK>
	</CATEGORY>
</Config_V1>
)";
    EXPECT_EQ(read_file(path), expected);

    // Read back: level-1 blocks with explicit members, no level-2 blocks.
    dmc_basemodule back;
    ASSERT_TRUE(back.load_file(path));
    // The watch list and the ordinary category must both come back with the same keys in the same
    // order.
    for (const std::string& name : {gbk("自选股"), category}) {
        keys saved, read;
        m.get_block_list(name, saved);
        back.get_block_list(name, read);
        EXPECT_EQ(read, saved);
    }
    const block_info bank{category, gbk("银行")};
    EXPECT_EQ(members(back, bank), members(m, bank));
    EXPECT_EQ(back.get_block_children_size(bank), 0);

    // With no categories asked for, the save still succeeds and replaces the file with an empty
    // root element.
    ASSERT_TRUE(m.save_file(path, {}));
    EXPECT_EQ(read_file(path), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Config_V1/>\n");
}

TEST(BlockFile, NamesAreConvertedExplicitly)
{
    dmc_basemodule m;
    // A character outside GBK cannot be kept: it is dropped, a real '?' stays. Markup characters
    // survive a save.
    ASSERT_TRUE(m.load_text(R"(<CATEGORY N="K"><BLK N="A😀B? &amp; &lt;C&gt;"/><BLK N="中😀" C="6😀0"/></CATEGORY>)"));
    // The entities are decoded on loading, so the name in memory holds a bare & and <.
    EXPECT_EQ(all_blocks(m), (keys{{"K", "AB? & <C>"}, {"K", gbk("中")}}));
    symbol_info index;
    EXPECT_EQ(m.get_block_index({"K", gbk("中")}, index), 0);
    // Codes are converted like names: "6😀0" loses the character outside GBK and becomes "60".
    EXPECT_EQ(index.code, "60");

    temp_folder folder;
    ASSERT_TRUE(m.save_file((folder / "b.xml"), {"K"}));
    dmc_basemodule back;
    ASSERT_TRUE(back.load_file((folder / "b.xml")));
    // The & and < in the first name have to be escaped when written, or the saved file would not
    // load again.
    EXPECT_EQ(all_blocks(back), all_blocks(m));
}

// A save that cannot finish leaves the old file whole and says so.
TEST(BlockFile, AFailedSaveKeepsTheOldFile)
{
    temp_folder folder;
    dmc_basemodule m;
    m.create_block("K", "new");
    const std::string path = (folder / "SelfSymbol.xml");
    write_file(path, "old");

    // A folder in the place of the temporary file makes opening it fail, before the target is
    // touched.
    fs::create_directory(path + ".tmp");  // the temporary file cannot be made
    EXPECT_FALSE(m.save_file(path, {"K"}));
    EXPECT_EQ(read_file(path), "old");
    // Has to go before the last save of this test, which uses the same path and must succeed.
    fs::remove(path + ".tmp");

    const std::string dir_path = (folder / "taken");
    fs::create_directories(dir_path + "/inside");  // the rename cannot replace a folder
    // Here the temporary file can be written and only the last step fails, so the save has to
    // remove it again.
    EXPECT_FALSE(m.save_file(dir_path, {"K"}));
    EXPECT_FALSE(fs::exists(dir_path + ".tmp"));

    EXPECT_FALSE(m.save_file((folder / "missing/SelfSymbol.xml"), {"K"}));
    // The same module and path succeed once nothing is in the way, so the failed saves left no
    // lasting state behind.
    EXPECT_TRUE(m.save_file(path, {"K"}));
    EXPECT_NE(read_file(path).find("<BLK N=\"new\"/>"), std::string::npos);
}

// A process killed at any moment while it saves leaves a file that loads whole: the old one or
// the new one, never a torn one.
TEST(BlockFile, AKilledSaverLeavesAWholeFile)
{
    temp_folder folder;
    const std::string path = (folder / "SelfSymbol.xml");
    const block_info list{"W", "W"};
    // Saves 5,000 members, the members changing with each generation.
    constexpr int kMembers = 5000;
    // Each generation shifts the codes by one: generation 0 starts at 100000, generation 1 at
    // 100001 and ends with 100000. The codes stay distinct and their count stays 5000, so any
    // smaller count after loading means a torn file.
    const auto save = [&](dmc_basemodule& m, uint32_t generation, const std::string& to) {
        std::vector<symbol_info> members;
        for (int i = 0; i < kMembers; ++i)
            members.push_back(symbol_info{1, std::to_string(100000 + (i + generation) % kMembers)});
        m.replace_block_members(list, members);
        m.save_file(to, {"W"});
    };
    // What a child does before and in its first save, timed here: each kill lands at random
    // within twice that, so it falls before, inside or between saves alike on a fast machine
    // and a slow one.
    const auto timed = std::chrono::steady_clock::now();
    {
        dmc_basemodule m;
        m.create_block("W", "W");
        save(m, 0, folder / "timed.xml");
    }
    const auto cycle_us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - timed).count();
    // A fixed seed repeats the same random sequence in each run, though the range it is mapped to
    // follows the measured time.
    std::mt19937 random(20);
    for (int round = 0; round < 10; ++round) {
        const pid_t child = fork();
        // Must stop the test on failure: fork returns -1 then, and kill(-1, SIGKILL) would signal
        // every process this one may signal.
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Saves in a loop until it is killed.
            dmc_basemodule m;
            m.create_block("W", "W");
            // The loop has no exit, so the child never returns into the test runner and ends only
            // by the signal.
            for (uint32_t generation = 0;; ++generation)
                save(m, generation, path);
        }
        // Bounded: the first round waits for the first file, then each kill lands at random.
        for (int waited = 0; waited < 1000 && !fs::exists(path); ++waited)
            usleep(10000);
        // The wait is at least 1000 microseconds, which keeps the range valid even if the measured
        // time is 0. A cycle of 4000 gives waits from 1000 to 9000.
        usleep(std::uniform_int_distribution<useconds_t>(1000, static_cast<useconds_t>(1000 + 2 * cycle_us))(random));
        kill(child, SIGKILL);
        int status = 0;
        // Waits until the child is really gone, so that it cannot replace the file while it is
        // being checked, and leaves no zombie behind.
        waitpid(child, &status, 0);
        ASSERT_TRUE(fs::exists(path)) << "round " << round;
        dmc_basemodule loaded;
        ASSERT_TRUE(loaded.load_file(path)) << "round " << round;
        EXPECT_EQ(loaded.get_block_member_count(list), kMembers) << "round " << round;
    }
}

// The servers' private-block text is taken over whole, or not at all.
TEST(BlockFile, APushedPrivateTextReplacesTheBlocksOnlyWhenItLoads)
{
    dmc_basemodule m;
    ASSERT_TRUE(m.load_text(R"(<CATEGORY N="P"><BLK N="old"><M S="1" C="600000"/></BLK></CATEGORY>)"));
    keys before, after;

    // An empty text, one with unclosed elements and one that is not XML must all leave the old
    // block and its member in place.
    for (const std::string bad : {"", "<CATEGORY N=\"P\"><BLK N=\"new\">", "not xml"}) {
        EXPECT_FALSE(m.reload_text(bad, before, after)) << bad;
        EXPECT_EQ(all_blocks(m), (keys{{"P", "old"}})) << bad;
        EXPECT_EQ(members(m, {"P", "old"}), (symbols{sym(1, "600000")})) << bad;
    }

    // The new text does not mention P, yet P disappears: the whole set is replaced, whereas
    // load_text leaves categories alone that its text does not name.
    ASSERT_TRUE(m.reload_text(R"(<CATEGORY N="Q"><BLK N="new"><M S="2" C="000001"/></BLK></CATEGORY>)", before, after));
    EXPECT_EQ(before, (keys{{"P", "old"}}));
    EXPECT_EQ(after, (keys{{"Q", "new"}}));
    EXPECT_EQ(all_blocks(m), after);
    keys holders;
    m.get_block_list_of_symbol(sym(2, "000001"), holders, false);
    EXPECT_EQ(holders, (keys{{"Q", "new"}}));
    // Emptied first, so that the entry found above cannot remain and spoil the check for an empty
    // result.
    holders.clear();
    // The search by symbol has to forget the members of the replaced blocks too.
    m.get_block_list_of_symbol(sym(1, "600000"), holders, false);
    EXPECT_TRUE(holders.empty());
}

}  // namespace
