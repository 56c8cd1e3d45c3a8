// Member lists read from and written to RBK, EBK and TXT files over a quote installation whose
// markets 1, 2, 5, 9, 10, 16 and 44 hold the symbols the lines name.
#include "app/blocks/block_files.h"
#include "platform/winui/testing.h"
#include "platform/winui/winctrl.h"
#include "tests/app/shell/quote_world.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using quote_fixture::market_spec;
using quote_fixture::plain_symbol;

// The market under another id, its sections renumbered to match, holding only `symbols`.
market_spec Clone(market_spec m, uint8_t id, const std::vector<std::pair<std::string, std::string>>& symbols)
{
    m.id = id;
    // The high byte of a section id is its market and the low byte is kept: with id 9, a section
    // whose low byte is 1 becomes 0x0901, which is 2305.
    for (auto& s : m.sections) s.id = static_cast<uint16_t>(id << 8 | (s.id & 0xff));
    // The market passed in must have at least one section. The new symbols all go into the first
    // one, whatever section the copied market kept them in.
    const uint16_t secid = m.sections.front().id;
    m.symbols.clear();
    for (const auto& [code, name] : symbols) m.symbols.push_back(plain_symbol(code, name, secid));
    m.index_count_codes.clear();
    m.secid_limit = std::to_string(secid);  // the section filter names the renumbered section
    return m;
}

// Binary mode keeps CR LF as two bytes, so the export tests can compare line ends exactly. A file
// that can't be opened comes back as an empty string.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::wstring Wide(const char* utf8) { return XStr::ASC2UNC(gbk(utf8)).GetString(); }

std::string Repeated(const std::string& text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// Answers each message box with OK through a handler, so an import or export never waits for a
// user, and keeps what the box said and which window owned it for the tests to check.
class BlockFiles : public QuoteWorld {
protected:
    quote_fixture::installation Installation() const override
    {
        auto inst = quote_fixture::three_markets();
        // These are copies, not references into the vector, because the push_back calls below may
        // move its elements.
        const market_spec stock = inst.markets[0], futures = inst.markets[1], overseas = inst.markets[2];
        inst.markets.push_back(Clone(stock, 2, {{"000001", gbk("上证指数")}, {"600000", gbk("璞岑银行")}}));
        // SC2401 is put in market 9 so that EBK number 30 has something to find when market 5
        // doesn't hold the code.
        inst.markets.push_back(Clone(futures, 9, {{"SC2401", gbk("原油2401")}}));
        // The code X exists in both 10 and 44, so a wrong market number would yield a wrong symbol
        // and not just a miss.
        inst.markets.push_back(Clone(overseas, 10, {{"X", "Ten X"}}));
        // Where a market number cut to 8 bits (300 → 44) would land.
        inst.markets.push_back(Clone(overseas, 44, {{"X", "Forty-four X"}}));
        return inst;
    }
    void SetUp() override
    {
        QuoteWorld::SetUp();
        qen::winui::testing::AnswerMessageBoxes([this](const qen::winui::testing::MessageBoxCall& call) {
            messages.push_back(call.text);
            owners.push_back(call.owner);
            return IDOK;
        });
    }
    void TearDown() override
    {
        // The handler captures this fixture and writes to its vectors, so it has to be removed
        // before the fixture is destroyed.
        qen::winui::testing::AnswerMessageBoxes({});
        QuoteWorld::TearDown();
    }
    // The test loops write the same name again for each case and rely on the new bytes replacing
    // the old ones.
    std::string Write(const char* name, const std::string& bytes)
    {
        write_file(tree / name, bytes);
        return (tree / name);
    }

    std::vector<std::wstring> messages;
    // Filled alongside messages, but the loops clear messages alone, so the two match by index
    // only in a test that never clears.
    std::vector<HWND> owners;
};

TEST_F(BlockFiles, ImportedLinesBecomeKnownSymbolsOnceAndTheRestAreReported)
{
    const std::wstring head = Wide("代码未全部导入! \n原因是本系统不支持以下品种:\n");
    struct Case {
        const char* what;
        BlockFileKind kind;
        std::string file;
        std::vector<symbol_info> symbols;
        std::wstring message;  // empty: none shown
    };
    // In RBK the leading digit is the market itself: 1000002 is 000002 in market 1. EBK has its
    // own numbers, where 0 means market 1 and 1 means market 2, so 1999999 becomes 000001 in
    // market 2. The number 30 covers both market 5 and market 9.
    const Case cases[] = {
        {"one-digit market", BlockFileKind::Rbk, "1000002\n", {{1, "000002"}}, L""},
        {"market before #", BlockFileKind::Rbk, "10#X\n16#AZQL\n", {{10, "X"}, {16, "AZQL"}}, L""},
        {"999999 is the index 000001", BlockFileKind::Rbk, "2999999\n", {{2, "000001"}}, L""},
        {"a number above a byte is not cut to another market", BlockFileKind::Rbk, "300#X\n", {}, head + L"300#X\n"},
        {"a first character that is not a digit", BlockFileKind::Rbk, ":X\n", {}, head + L":X\n"},
        {"a code no market knows", BlockFileKind::Rbk, "1123456\n10#X\n", {{10, "X"}}, head + L"1123456\n"},
        {"the same symbol twice", BlockFileKind::Rbk, "1000002\n\n1000002\n", {{1, "000002"}}, L""},
        {"CR LF lines", BlockFileKind::Rbk, "1000002\r\n16#AZQL\r\n", {{1, "000002"}, {16, "AZQL"}}, L""},
        {"EBK 0 and 1", BlockFileKind::Ebk, "0000002\r\n1999999\r\n", {{1, "000002"}, {2, "000001"}}, L""},
        {"EBK 30 in market 5", BlockFileKind::Ebk, "30#CU2401\n", {{5, "CU2401"}}, L""},
        {"EBK 30 not in market 5", BlockFileKind::Ebk, "30#SC2401\n", {{9, "SC2401"}}, L""},
        {"EBK number without a row", BlockFileKind::Ebk, "16#AZQL\n", {}, head + L"16#AZQL\n"},
        {"six unsupported shown whole", BlockFileKind::Rbk, "1a\n1b\n1c\n1d\n1e\n1f\n", {},
         head + L"1a\n1b\n1c\n1d\n1e\n1f\n"},
        {"seven unsupported cut after six", BlockFileKind::Rbk, "1a\n1b\n1c\n1d\n1e\n1f\n1g\n", {},
         head + L"1a\n1b\n1c\n1d\n1e\n1f\n... ...\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        std::vector<symbol_info> got;
        ImportBlockFile(nullptr, Write("in.blk", c.file), got, c.kind);
        // Vector equality also checks order: symbols must come in the order their lines first
        // appear.
        EXPECT_EQ(got, c.symbols);
        // Comparing the whole vector demands exactly one box, with exactly this text, however many
        // lines were refused.
        if (c.message.empty())
            EXPECT_TRUE(messages.empty());
        else
            EXPECT_EQ(messages, std::vector<std::wstring>{c.message});
    }
}

TEST_F(BlockFiles, AFileThatCannotBeReadGivesNothingAndSaysSo)
{
    std::vector<symbol_info> got;
    ImportBlockFile(nullptr, (tree / "missing.rbk"), got, BlockFileKind::Rbk);
    // A folder with a .txt name exists as a path but can't be read as a text file, which is a
    // different failure from the missing file above.
    std::filesystem::create_directories(tree.path() + "/folder.txt");
    ImportTextFile(nullptr, (tree / "folder.txt"), got);
    EXPECT_TRUE(got.empty());
    // Fatal on a wrong count, because the checks below index both entries.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[0].find(L"无法读取文件"), std::wstring::npos);
    EXPECT_NE(messages[0].find(L"missing.rbk"), std::wstring::npos);
    EXPECT_NE(messages[1].find(L"folder.txt"), std::wstring::npos);
}

TEST_F(BlockFiles, ExportWritesTheFormThePathNames)
{
    struct Case {
        const char* what;
        const char* name;
        std::vector<symbol_info> symbols;
        std::string file;
        // The expected return value. It is false when a symbol had to be left out, even though the
        // other lines still reach the file.
        bool written;
        size_t messages;
    };
    // The extension picks the form in either case of letters. Market 5 goes out as 30 in EBK, and
    // the index 000001 of market 2 is written under its own code, not as 999999.
    const Case cases[] = {
        {"RBK", "out.rbk", {{1, "000002"}, {16, "AZQL"}}, "1000002\r\n16#AZQL\r\n", true, 0},
        {"EBK", "out.EBK", {{1, "000002"}, {5, "CU2401"}}, "0000002\r\n30#CU2401\r\n", true, 0},
        {"EBK in lower case", "out.ebk", {{2, "000001"}}, "1000001\r\n", true, 0},
        {"a market without an EBK number is left out", "out.EBK", {{9, "SC2401"}, {1, "000002"}}, "0000002\r\n",
         false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        // Several cases share an output name, and out.ebk is the same file as out.EBK where names
        // ignore case. A leftover file could hide an export that wrote nothing.
        std::filesystem::remove(tree / c.name);
        EXPECT_EQ(ExportBlockFile(nullptr, (tree / c.name), c.symbols), c.written);
        EXPECT_EQ(ReadFile(tree / c.name), c.file);
        EXPECT_EQ(messages.size(), c.messages);
    }
}

TEST_F(BlockFiles, ExportFaults)
{
    // An empty list counts as success, yet it creates no file and shows no message.
    EXPECT_TRUE(ExportBlockFile(nullptr, (tree / "empty.rbk"), {}));
    EXPECT_FALSE(std::filesystem::exists(tree / "empty.rbk"));
    EXPECT_TRUE(messages.empty());

    // The window that asked owns the message.
    qen::winui::testing::EnsureApplication();
    CWnd manager;
    // A real window handle is needed to compare owners. Without WS_VISIBLE the window stays off
    // the screen.
    ASSERT_TRUE(manager.CreateEx(0, nullptr, L"manager", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
    EXPECT_FALSE(ExportBlockFile(&manager, (tree / "no such folder/out.rbk"), {{1, "000002"}}));
    EXPECT_EQ(messages.size(), 1u);
    // This must run before DestroyWindow, after which the window no longer has the handle that was
    // recorded.
    EXPECT_EQ(owners, std::vector<HWND>{manager.GetSafeHwnd()});
    manager.DestroyWindow();
}

TEST_F(BlockFiles, WhatIsExportedReadsBackAsTheSameList)
{
    // The markets are deliberately out of numeric order, so a round trip that sorted the list
    // would fail.
    const std::vector<symbol_info> list = {{5, "CU2401"}, {1, "000002"}, {2, "000001"}, {10, "X"}};
    for (const char* name : {"back.rbk", "back.ebk"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(ExportBlockFile(nullptr, (tree / name), list));
        std::vector<symbol_info> got;
        // Import is told the kind by its caller, whereas export takes it from the path, so the
        // test has to keep the two in step.
        ImportBlockFile(nullptr, (tree / name), got,
                        std::string(name).ends_with("ebk") ? BlockFileKind::Ebk : BlockFileKind::Rbk);
        EXPECT_EQ(got, list);
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(BlockFiles, TextFilesAreUtf8NamesLookedUpWhole)
{
    const std::wstring head = Wide("产品未全部导入! \n原因是本系统不支持以下品种:\n");
    struct Case {
        const char* what;
        std::string file;
        std::vector<symbol_info> symbols;
        std::wstring message;  // for the code page 936 file only its head: the line is no text
    };
    // Names are looked up and codes come back: Azqel is the name of AZQL in market 16. The long
    // file repeats 27 UTF-8 bytes 2000 times, 54000 in all, and its last line has no line end but
    // must still be found.
    const Case cases[] = {
        {"a name twice comes once", "上证指数\nAzqel\n上证指数\n", {{2, "000001"}, {16, "AZQL"}}, L""},
        {"CR LF lines", "璞岑银行\r\nAzqel\r\n", {{2, "600000"}, {16, "AZQL"}}, L""},
        {"no trimming", "Azqel \n", {}, head + L"Azqel \n"},
        // Far longer than the pieces the text is converted in: no line is cut where a piece ends.
        {"a long file", Repeated("上证指数\n璞岑银行\r\n", 2000) + "Azqel", {{2, "000001"}, {2, "600000"}, {16, "AZQL"}},
         L""},
        {"a line longer than a piece", "Azqel\n" + std::string(20000, 'x') + "\n", {{16, "AZQL"}},
         head + std::wstring(20000, L'x') + L"\n"},
        // Saved in code page 936 instead of UTF-8: the bytes are no UTF-8, so nothing matches.
        {"code page 936", gbk("上证指数") + "\n", {}, head},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        std::vector<symbol_info> got;
        ImportTextFile(nullptr, Write("names.txt", c.file), got);
        EXPECT_EQ(got, c.symbols);
        if (c.message.empty()) {
            EXPECT_TRUE(messages.empty());
        } else {
            ASSERT_EQ(messages.size(), 1u);
            // For the code page 936 case the expected message is just the head, so this prefix
            // check is the whole test there. The other messages are compared in full below.
            EXPECT_TRUE(messages[0].starts_with(c.message)) << std::string(c.what);
            if (c.message != head) EXPECT_EQ(messages[0], c.message);
        }
    }
    // A list that holds a symbol already does not get it again.
    std::vector<symbol_info> held{{16, "AZQL"}};
    // The symbol already held keeps its place at the front, and the one new symbol is appended
    // after it.
    ImportTextFile(nullptr, Write("names.txt", "Azqel\n上证指数\n"), held);
    EXPECT_EQ(held, (std::vector<symbol_info>{{16, "AZQL"}, {2, "000001"}}));
}

}  // namespace
