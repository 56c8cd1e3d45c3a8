// The drawing store: its sets, its file (read, written, and kept when something goes wrong) and
// the price adjustment of its drawings.
#include "app/charts/draw_manager.h"
#include "app/shell/shell_messages.h"
#include "base/common/xpath.h"
#include "base/common/xstr.h"
#include "tests/data/kline_server_world.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <locale>

namespace {

namespace fs = std::filesystem;

// The program's folders point into a fresh installation while it lives; the program's log goes
// to its Log folder.
class Installation {
public:
    // Saves the log folder before overwriting it, since LogFolder() hands out a reference and the
    // destructor must have the old value to put back. The lambda owns a copy of the root path, so
    // it doesn't depend on m_root staying in place. The Log directory is made up front because the
    // failure test reads velmor.log from it.
    Installation() {
        XPath::SetProgramFileSource([root = m_root.path()] { return root + "/velmor"; });
        fs::create_directories(m_root / "Log");
        m_savedLog = velmor::LogFolder();
        velmor::LogFolder() = m_root / "Log/";
    }
    // The body runs before m_root is destroyed, so by the time the temporary folder goes the
    // program's paths and log no longer point into it. Declare an Installation before the stores
    // that use it, so that it outlives them.
    ~Installation() {
        velmor::LogFolder() = m_savedLog;
        XPath::SetProgramFileSource(nullptr);
    }
    // Resolved through XPath on every call, so the answer belongs to this installation only while
    // its source is set.
    std::string File() const { return XPath::GetUserPath() + "/UserDrawV2.xml"; }
    std::string Log() const { return read_file(m_root / "Log/velmor.log"); }

private:
    temp_folder m_root;
    std::string m_savedLog;
};

// Builds a whole file around the given sets. The sets bring their own line feeds and the closing
// tag has none after it, which the byte comparison with Save's output depends on. The root
// argument replaces the opening tag only, for files that lack a version.
std::string Document(const std::string& sets, const std::string& root = "<DRAW_V2 V=\"1.0\">") {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + root + "\n" + sets + "</DRAW_V2>";
}

// A file as the store writes it: the shared set, a pane set with a channel and a note whose
// text holds the CDATA end marker, a study pane's set whose name needs escaping, and a set of
// a code that does.
const std::string kWritten = Document(
    "  <SYM Mkt=\"0\" C=\"AnySymbol\" Ty=\"0\" N=\"\">\n"
    "    <LINE Dty=\"26\" HisType=\"101\" Pa=\"1\" Clr=\"255\" Sty=\"0\" Wid=\"1\" Ft=\"12\" HorExtend=\"0\" VerExtend=\"0\">\n"
    "      <VAL D=\"20240105 000000\" V=\"12.50000\"/>\n"
    "      <TXT><![CDATA[0]]></TXT>\n"
    "    </LINE>\n"
    "  </SYM>\n"
    "  <SYM Mkt=\"1\" C=\"600000\" Ty=\"101\" N=\"\">\n"
    "    <LINE Dty=\"10\" HisType=\"101\" Pa=\"3\" Clr=\"4294967295\" Sty=\"2\" Wid=\"2\" Ft=\"12\" HorExtend=\"3\" VerExtend=\"1\">\n"
    "      <VAL D=\"20240102 000000\" V=\"10.00000\"/>\n"
    "      <VAL D=\"20240110 000000\" V=\"11.25000\"/>\n"
    "      <VAL D=\"20240105 000000\" V=\"9.75000\"/>\n"
    "    </LINE>\n"
    "    <LINE Dty=\"21\" HisType=\"101\" Pa=\"1\" Clr=\"65535\" Sty=\"0\" Wid=\"1\" Ft=\"16\" HorExtend=\"0\" VerExtend=\"0\">\n"
    "      <VAL D=\"20240108 000000\" V=\"11.00000\"/>\n"
    "      <TXT><![CDATA[注意 a]]]]><![CDATA[>b\nsecond line]]></TXT>\n"
    "    </LINE>\n"
    "  </SYM>\n"
    "  <SYM Mkt=\"1\" C=\"600000\" Ty=\"101\" N=\"MA&amp;&quot;X&quot;&apos;&lt;&gt;\">\n"
    "    <LINE Dty=\"1\" HisType=\"2\" Pa=\"2\" Clr=\"16711680\" Sty=\"0\" Wid=\"1\" Ft=\"12\" HorExtend=\"0\" VerExtend=\"0\">\n"
    "      <VAL D=\"20240108 093500\" V=\"10.12345\"/>\n"
    "      <VAL D=\"20240108 100000\" V=\"-0.50000\"/>\n"
    "    </LINE>\n"
    "  </SYM>\n"
    "  <SYM Mkt=\"16\" C=\"A&amp;B\" Ty=\"1\" N=\"\">\n"
    "    <LINE Dty=\"18\" HisType=\"1\" Pa=\"1\" Clr=\"0\" Sty=\"0\" Wid=\"1\" Ft=\"12\" HorExtend=\"0\" VerExtend=\"0\">\n"
    "      <VAL D=\"20240108 093100\" V=\"3.00000\"/>\n"
    "    </LINE>\n"
    "  </SYM>\n");

// GetDrawData makes a set when the key has none, so an unknown key gives an empty list here and
// not a failure; callers therefore check the size. EXPECT is used because ASSERT needs a function
// returning void, and the null check then keeps a failed lookup from being dereferenced.
std::vector<XDrawRecord> RecordsOf(XDrawManager& store, const symbol_info& symbol, uint16_t type,
                                   const std::string& name = std::string()) {
    std::shared_ptr<XDrawData> set;
    EXPECT_TRUE(store.GetDrawData(symbol, type, set, name));
    std::vector<XDrawRecord> records;
    if (set) set->GetRecords(records);
    return records;
}

// Reads kWritten, checks the parsed values and saves again. The byte comparison at the end also
// fixes what the value checks don't cover: indentation, attribute order, five decimals in prices
// and the order in which the sets are written.
TEST(DrawStore, WrittenFileReadsBackAndIsWrittenAgainByteForByte) {
    Installation install;
    write_file(install.File(), kWritten);
    XDrawManager store;
    const std::string locale = std::locale().name();
    ASSERT_TRUE(store.Load());
    EXPECT_EQ(std::locale().name(), locale) << "the process's locale is never touched";
    EXPECT_FALSE(store.IsUnversioned());

    const auto pane = RecordsOf(store, {1, "600000"}, 101);
    ASSERT_EQ(pane.size(), 2u);
    EXPECT_EQ(pane[0].type, kDrawPriceChannel);
    EXPECT_EQ(pane[0].pointCount, 3);
    // The second VAL, D="20240110 000000", splits into the date 20240110 and the time 0. Anchors
    // keep the order of the file, not of time: the third one here is dated before the second.
    EXPECT_EQ(pane[0].anchors[1], qen::xdatetime(20240110u, 0u));
    EXPECT_EQ(pane[0].prices[2], 9.75f);
    EXPECT_EQ(pane[0].reserved, -1) << "the colour is carried in the reserved field too";
    // A CDATA section can't hold its own end marker, so the file splits it: the first section ends
    // in "a]]" and the next begins with ">b". Joined they give "a]]>b" again. The file is UTF-8
    // while the record's text is GBK, hence the conversion of the expected value.
    EXPECT_EQ(pane[1].text, XStr::UTF82GBK("注意 a]]>b\nsecond line"));
    std::shared_ptr<XDrawData> set;
    ASSERT_TRUE(store.GetDrawData({1, "600000"}, 101, set));
    std::vector<XDrawStyle> styles;
    set->GetStyles(styles);
    ASSERT_EQ(styles.size(), 2u);
    // The file holds the colour as an unsigned number: 4294967295 is 2^32 - 1, which is -1 in a
    // signed 32-bit field. Save has to write the unsigned form again for the bytes to match.
    EXPECT_EQ(styles[0].Clr, -1);
    EXPECT_EQ(styles[0].Sty, 2);
    EXPECT_EQ(styles[0].Wid, 2);
    EXPECT_EQ(styles[0].HorExtend, 3);
    EXPECT_EQ(styles[0].VerExtend, 1);
    EXPECT_EQ(styles[1].Ft, 16);

    // The study pane's set shares symbol and type with the pane above and differs in the name
    // alone. The name is looked up unescaped, as the reader must have stored it.
    const auto study = RecordsOf(store, {1, "600000"}, 101, "MA&\"X\"'<>");
    ASSERT_EQ(study.size(), 1u);
    EXPECT_EQ(study[0].historyType, 2);
    // 093500 in the file is 93500 here, because a leading zero would make the C++ literal octal.
    EXPECT_EQ(study[0].anchors[0], qen::xdatetime(20240108u, 93500u));
    EXPECT_EQ(study[0].prices[0], 10.12345f);
    EXPECT_EQ(study[0].prices[1], -0.5f);
    ASSERT_TRUE(store.GetAnySymbolDrawData(set));
    EXPECT_EQ(set->Records().size(), 1u) << "the set every symbol shows";
    EXPECT_EQ(RecordsOf(store, {0x10, "A&B"}, 1).size(), 1u);

    // With the old file gone, the comparison below can only succeed on what Save has just written.
    fs::remove(install.File());
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(read_file(install.File()), kWritten);
}

// A table of odd files, each read by a store of its own. Load must answer true for all of them: a
// bad attribute, anchor or line costs that piece or falls back to a default, and doesn't make the
// file malformed.
TEST(DrawStore, ReadingTakesWhatItCanAndDefaultsTheRest) {
    Installation install;
    struct Case {
        const char* what;
        std::string file;
        std::function<void(XDrawManager&)> check;
    };
    const symbol_info s{1, "600000"};
    const Case cases[] = {
        {"of two sets of one key the later wins",
         Document("  <SYM Mkt=\"1\" C=\"600000\" Ty=\"101\"><LINE Dty=\"1\" Pa=\"0\"/><LINE Dty=\"2\" Pa=\"0\"/></SYM>\n"
                  "  <SYM Mkt=\"1\" C=\"600000\" Ty=\"101\"><LINE Dty=\"3\" Pa=\"0\"/></SYM>\n"),
         [&](XDrawManager& store) {
             // The later set replaces the earlier one. Merging them would give three records (1, 2
             // and 3) instead of the single type 3.
             const auto records = RecordsOf(store, s, 101);
             ASSERT_EQ(records.size(), 1u);
             EXPECT_EQ(records[0].type, 3);
         }},
        {"a point count above 10 reads 10; accepted anchors beyond ten are ignored",
         Document("  <SYM Mkt=\"1\" C=\"600000\" Ty=\"101\"><LINE Dty=\"1\" Pa=\"12\">" +
                  [] {
                      std::string vals;
                      // Makes twelve anchors dated 20240110 to 20240121. The tenth, i = 9, is
                      // 20240119, which is what the last slot must hold; a reader that let later
                      // anchors overwrite it would show another date.
                      for (int i = 0; i < 12; ++i) vals += "<VAL D=\"202401" + std::to_string(10 + i) + " 000000\" V=\"1\"/>";
                      return vals;
                  }() +
                  "</LINE></SYM>\n"),
         [&](XDrawManager& store) {
             const auto records = RecordsOf(store, s, 101);
             ASSERT_EQ(records.size(), 1u);
             EXPECT_EQ(records[0].pointCount, 10);
             EXPECT_EQ(records[0].anchors[9], qen::xdatetime(20240119u, 0u));
         }},
        {"anchor times of 14 or 16 characters, or without a price, are skipped; 15 are read by position",
         Document("  <SYM Mkt=\"1\" C=\"600000\" Ty=\"101\"><LINE Dty=\"1\" Pa=\"2\">"
                  "<VAL D=\"20240105 09300\" V=\"1\"/><VAL D=\"20240105 0930000\" V=\"2\"/>"
                  "<VAL D=\"20240105 093000\" V=\"\"/><VAL D=\"2024x105 09a000\" V=\"3.5abc\"/></LINE></SYM>\n"),
         [&](XDrawManager& store) {
             // The first three anchors are refused: 14 characters, 16 characters, and an empty
             // price. None of them uses up a slot, so the fourth lands in slot 0. Its "2024x105
             // 09a000" is cut by position into 2024, "x1", 05 and 09; "x1" stops at once and gives
             // month 0. Its price "3.5abc" is read up to the first character that doesn't belong
             // to a number.
             const auto records = RecordsOf(store, s, 101);
             ASSERT_EQ(records.size(), 1u);
             EXPECT_EQ(records[0].anchors[0].get_year(), 2024);
             EXPECT_EQ(records[0].anchors[0].get_month(), 0) << "a non-digit ends its field";
             EXPECT_EQ(records[0].anchors[0].get_day(), 5);
             EXPECT_EQ(records[0].anchors[0].get_hour(), 9);
             EXPECT_EQ(records[0].prices[0], 3.5f);
             EXPECT_TRUE(records[0].anchors[1].isempty()) << "a slot no anchor filled stays empty";
             EXPECT_EQ(records[0].pointCount, 2) << "the point count is what the line says";
         }},
        {"missing and malformed attributes take their defaults; a note's D wins over its content",
         Document("  <SYM Mkt=\"x\" C=\"600000\" Ty=\"101\"><LINE Dty=\"21\" Pa=\"1\" Wid=\"thick\">"
                  "<VAL D=\"20240105 000000\" V=\"1\"/><TXT D=\"from D\">content</TXT></LINE>"
                  "<LINE Dty=\"21\" Pa=\"1\"><VAL D=\"20240105 000000\" V=\"1\"/><TXT>content</TXT></LINE></SYM>\n"),
         [&](XDrawManager& store) {
             std::shared_ptr<XDrawData> set;
             // The set is found under market 0, because Mkt="x" isn't a number and reads as 0.
             ASSERT_TRUE(store.GetDrawData({0, "600000"}, 101, set));
             std::vector<XDrawRecord> records;
             set->GetRecords(records);
             ASSERT_EQ(records.size(), 2u);
             EXPECT_EQ(records[0].text, "from D");
             EXPECT_EQ(records[1].text, "content");
             EXPECT_EQ(records[0].historyType, 0);
             std::vector<XDrawStyle> styles;
             set->GetStyles(styles);
             EXPECT_EQ(styles[0].Clr, 0);
             // "thick" isn't a number, so the width falls back to 1 and not to 0. The colour and
             // font height are absent from the line and default to 0 and 12.
             EXPECT_EQ(styles[0].Wid, 1);
             EXPECT_EQ(styles[0].Ft, 12);
         }},
        {"a line without a drawing goes with its style: the next drawing keeps its own",
         Document("  <SYM Mkt=\"1\" C=\"600000\" Ty=\"101\"><LINE Dty=\"1\" Pa=\"0\" Clr=\"1\"/>"
                  "<LINE Dty=\"0\" Pa=\"0\" Clr=\"2\"/><LINE Pa=\"0\" Clr=\"3\"/><LINE Dty=\"5\" Pa=\"0\" Clr=\"4\"/></SYM>\n"),
         [&](XDrawManager& store) {
             std::shared_ptr<XDrawData> set;
             ASSERT_TRUE(store.GetDrawData(s, 101, set));
             std::vector<XDrawStyle> styles;
             set->GetStyles(styles);
             ASSERT_EQ(set->Records().size(), 2u);
             // Styles and records are matched by index, so both lists must drop the same lines. Of
             // the types 1, 0, none and 5 the first and last stay, with colours 1 and 4. If the
             // style of a refused line were kept, the drawing of type 5 would get colour 2.
             ASSERT_EQ(styles.size(), 2u);
             EXPECT_EQ(set->Records()[1].type, 5);
             EXPECT_EQ(styles[1].Clr, 4);
         }},
        {"a set without drawings is dropped; other elements are passed over",
         Document("  <SYM Mkt=\"1\" C=\"600000\" Ty=\"101\"><OTHER/></SYM><NOTE/>\n"
                  "  <SYM Mkt=\"1\" C=\"600001\" Ty=\"101\"><LINE Dty=\"1\" Pa=\"0\"/></SYM>\n"),
         [&](XDrawManager& store) {
             // The dropped set is checked through a save, since asking the store for it would make
             // a new empty one.
             fs::remove(XPath::GetUserPath() + "/UserDrawV2.xml");
             ASSERT_TRUE(store.Save());
             const std::string written = read_file(XPath::GetUserPath() + "/UserDrawV2.xml");
             EXPECT_EQ(written.find("C=\"600000\""), std::string::npos);
             EXPECT_NE(written.find("C=\"600001\""), std::string::npos);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The file is overwritten for each case, and a new store reads it, so nothing from the
        // case before can answer a check.
        write_file(install.File(), c.file);
        XDrawManager store;
        ASSERT_TRUE(store.Load());
        c.check(store);
    }
}

// Fills three sets: records without styles, styles without records, and one with two usable
// records but a single style. A set is written when it has both; a record beyond the styles gets
// the default style.
TEST(DrawStore, WritingLeavesOutEmptySetsAndEscapesWhatNeedsIt) {
    Installation install;
    XDrawManager store;
    std::shared_ptr<XDrawData> noStyles, noRecords, written;
    ASSERT_TRUE(store.GetDrawData({1, "600001"}, 101, noStyles));
    ASSERT_TRUE(store.GetDrawData({1, "600002"}, 101, noRecords));
    // Both the code and the name end in a control character, which XML 1.0 doesn't allow even when
    // escaped. The writer has to drop it, so after reading back the set is found under the shorter
    // code and name.
    ASSERT_TRUE(store.GetDrawData({0x0A, "A<&>\"B\x01"}, 0, written, "N\x02"));
    XDrawRecord drawing;
    drawing.type = kDrawTextNote;
    // The tab is allowed in XML and stays, while \x01, \x1F and \x07 are left out. A hex escape
    // takes in every hex digit that follows, so the spaces after \x1F and \x07 are needed to end
    // them; without the first, "\x1Fbe" would be read as one escape.
    drawing.text = "tab\there\x01\x1F bell\x07 and \xD7\xA2";  // "注" at the end
    XDrawRecord bare;
    bare.type = kDrawSegment;
    noStyles->AssignRecords({drawing}, false);
    noRecords->AssignStyles({XDrawStyle()}, false);
    written->AssignRecords({drawing, bare, XDrawRecord()}, false);
    written->AssignStyles({XDrawStyle()}, false);
    EXPECT_EQ(written->Records().size(), 2u) << "a record of type 0 is not taken";

    ASSERT_TRUE(store.Save());
    const std::string file = read_file(install.File());
    EXPECT_EQ(file.find("600001"), std::string::npos) << "records without styles";
    EXPECT_EQ(file.find("600002"), std::string::npos) << "styles without records";
    // The market is written in decimal: 0x0A becomes "10". The set's key below uses hexadecimal
    // for the same number.
    EXPECT_NE(file.find("<SYM Mkt=\"10\" C=\"A&lt;&amp;&gt;&quot;B\" Ty=\"0\" N=\"N\">"), std::string::npos) << file;
    EXPECT_NE(file.find("<TXT><![CDATA[tab\there bell and 注]]></TXT>"), std::string::npos) << file;
    EXPECT_EQ(file.find("<VAL"), std::string::npos) << "no anchors, no values";
    EXPECT_EQ(file.substr(file.size() - 10), "</DRAW_V2>") << "no line feed at the end";

    XDrawManager again;
    ASSERT_TRUE(again.Load()) << "the file stays readable";
    const auto records = RecordsOf(again, {0x0A, "A<&>\"B"}, 0, "N");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].text, "tab\there bell and \xD7\xA2");
    // This is the segment, the second of two records, for which the set had no style. Its line was
    // written with the default colour, and reading copies a line's colour into the reserved field.
    EXPECT_EQ(records[1].reserved, 0xFFFF) << "the default style's colour";

    // A key is the market as two upper-case hex digits, the code, the type in decimal, and the
    // name if there is one. Market 10 gives "0A" and 0xA5 gives "A5"; an empty name leaves no
    // trailing dash.
    EXPECT_EQ(DrawSetKey({10, "600000"}, 101, ""), "0A-600000-101");
    EXPECT_EQ(DrawSetKey({0xA5, "600000"}, 101, "MACD"), "A5-600000-101-MACD");
    EXPECT_EQ(DrawSetKey({0, "AnySymbol"}, 0, ""), "00-AnySymbol-0");
}

TEST(DrawStore, SetsAreMadeOnceAndShared) {
    Installation install;
    XDrawManager store;
    std::shared_ptr<XDrawData> a, b, symbolWide, shared;
    ASSERT_TRUE(store.GetDrawData({1, "600000"}, 101, a));
    ASSERT_TRUE(store.GetDrawData({1, "600000"}, 101, b));
    // Shared pointers compare by address, so this proves one object and not just equal contents.
    EXPECT_EQ(a, b) << "one set per key";
    // The overload without a type asks for type 0, a set of its own beside the one of type 101.
    ASSERT_TRUE(store.GetDrawData({1, "600000"}, symbolWide));
    EXPECT_NE(a, symbolWide);
    EXPECT_EQ(symbolWide->GetHistoryType(), 0);
    ASSERT_TRUE(store.GetAnySymbolDrawData(shared));
    EXPECT_EQ(shared->GetSymbol(), (symbol_info{0, "AnySymbol"}));
    EXPECT_TRUE(a->IsEmpty());
    XDrawRecord r;
    r.type = kDrawSegment;
    // The set is changed after the store handed it out, with no call to give it back. Save must
    // see the change through the shared pointer. Both lists are filled because a set lacking
    // either is left out of the file.
    a->AssignRecords({r}, false);
    a->AssignStyles({XDrawStyle()}, false);
    ASSERT_TRUE(store.Save());
    XDrawManager again;
    ASSERT_TRUE(again.Load());
    EXPECT_EQ(RecordsOf(again, {1, "600000"}, 101).size(), 1u) << "a change to a handed-out set is what is saved";
}

// One store lives through all the failures, and its single drawing must survive each of them. The
// steps build on one another: the drawing is made in memory first, and later checks depend on it
// still being there.
TEST(DrawStore, FailuresKeepTheDrawingsAndTheFile) {
    Installation install;
    XDrawManager store;
    EXPECT_FALSE(store.Load()) << "no file yet";
    std::shared_ptr<XDrawData> set;
    ASSERT_TRUE(store.GetDrawData({1, "600000"}, 101, set));
    XDrawRecord r;
    r.type = kDrawSegment;
    set->AssignRecords({r}, false);
    set->AssignStyles({XDrawStyle()}, false);
    EXPECT_FALSE(store.Load()) << "still none";
    EXPECT_EQ(RecordsOf(store, {1, "600000"}, 101).size(), 1u) << "the drawings held stay";

    {
        SCOPED_TRACE("a failed write answers false and keeps the old file");
        write_file(install.File(), kWritten);
        // A directory can't be opened as a file, so one standing at the ".tmp" name makes the
        // write fail while the real file stays untouched. It is removed again below, or the later
        // saves would fail too.
        fs::create_directories(install.File() + ".tmp");
        EXPECT_FALSE(store.Save());
        EXPECT_EQ(read_file(install.File()), kWritten);
        EXPECT_NE(install.Log().find("could not write"), std::string::npos) << install.Log();
        fs::remove_all(install.File() + ".tmp");
    }
    // The second damaged file goes beside the first copy, never over it.
    struct Damaged {
        std::string bytes;
        const char* kept;
    };
    // The first content breaks off inside an attribute. The second is well-formed XML with the
    // wrong root, and must be refused in the same way. The order matters: ".bad" is already taken
    // when the second one is set aside, which gives ".bad2".
    for (const Damaged& damaged : {Damaged{"<?xml version=\"1.0\"?>\n<DRAW_V2 V=\"1.0\">\n  <SYM Mkt=\"1\" C=\"6", ".bad"},
                                   Damaged{"<?xml version=\"1.0\"?>\n<OTHER/>", ".bad2"}}) {
        const std::string& malformed = damaged.bytes;
        SCOPED_TRACE(malformed);
        write_file(install.File(), malformed);
        EXPECT_FALSE(store.Load());
        EXPECT_EQ(RecordsOf(store, {1, "600000"}, 101).size(), 1u) << "the drawings held stay";
        EXPECT_EQ(read_file(install.File() + damaged.kept), malformed) << "the file is kept aside";
        EXPECT_NE(install.Log().find("malformed"), std::string::npos);
        // Saving replaces the damaged file with the drawings still held, and a second store proves
        // the result can be read.
        ASSERT_TRUE(store.Save());
        XDrawManager again;
        ASSERT_TRUE(again.Load());
        EXPECT_EQ(RecordsOf(again, {1, "600000"}, 101).size(), 1u) << "the exit's save keeps them";
    }
}

TEST(DrawStore, AFileWithoutVersionIsWrittenWithOne) {
    Installation install;
    // A missing V and an empty one both count as unversioned, yet both files load and are saved
    // with "1.0".
    for (const char* root : {"<DRAW_V2>", "<DRAW_V2 V=\"\">"}) {
        SCOPED_TRACE(root);
        write_file(install.File(), Document("  <SYM Mkt=\"1\" C=\"600000\" Ty=\"101\"><LINE Dty=\"1\" Pa=\"0\"/></SYM>\n", root));
        XDrawManager store;
        ASSERT_TRUE(store.Load());
        EXPECT_TRUE(store.IsUnversioned());
        ASSERT_TRUE(store.Save());
        EXPECT_NE(read_file(install.File()).find("<DRAW_V2 V=\"1.0\">"), std::string::npos);
        // The same store then reads a versioned file, so a flag that was set and not cleared would
        // show.
        write_file(install.File(), kWritten);
        ASSERT_TRUE(store.Load());
        EXPECT_FALSE(store.IsUnversioned()) << "each read sets it anew";
    }
}

// The drawings' prices against the ex-rights records the server keeps for the symbol.
class DrawStorePrices : public kline_test::kline_server_world {};

TEST_F(DrawStorePrices, AdjustedModesConvertTheFilledAnchors) {
    log_in();
    const symbol_info symbol{stock, "000001"};
    ASSERT_TRUE(NetApi::RequestXdrFile(stock));
    std::vector<XdrData> exRights;
    // The file request is answered later, so the records are polled for. The list is cleared
    // before every try, so that it holds the answer of the last one alone.
    ASSERT_TRUE(eventually([&] {
        exRights.clear();
        QuoApi::GetSymbolDividenInfo(symbol, exRights);
        return !exRights.empty();
    })) << "the server's dividend file arrived";
    const qen::xdate exDate = exRights.front().date;

    // Two anchors on either side of the ex-rights date; the third slot is not filled.
    XDrawRecord record;
    record.type = kDrawSegment;
    record.pointCount = 2;
    // 2 January and 30 December of the ex-rights year. The two asserts below make sure the date
    // really falls between them, since the check that one side moves has no meaning otherwise.
    record.anchors[0] = qen::xdatetime(qen::xdate(exDate.get_year(), 1, 2));
    record.anchors[1] = qen::xdatetime(qen::xdate(exDate.get_year(), 12, 30));
    ASSERT_LT(record.anchors[0].get_date(), exDate);
    ASSERT_GT(record.anchors[1].get_date(), exDate);
    // The third price lies beyond the point count of 2. It must come through every conversion as
    // 7.
    record.prices = {20.0f, 18.0f, 7.0f};
    XDrawRecord none;  // type 0: kept by the conversions, dropped by AssignRecords

    XDrawData set(symbol, 101, "");
    set.SetRecords({record, none}, XDrawData::kUnadjusted, exRights);
    EXPECT_EQ(set.Records().size(), 2u) << "mode 0 copies, type 0 included";

    struct Case {
        uint8_t mode;
        float (*adjust)(const qen::xdate&, float, const std::vector<XdrData>&);
    };
    // Pairs each mode with the QuoApi function it must agree with, so the expected prices are
    // computed directly and no factor is written into the test.
    const Case cases[] = {{XDrawData::kBackward, &QuoApi::DivBackward}, {XDrawData::kForward, &QuoApi::DivForward}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // Starts each pass from the original prices, so the rounding of the first round trip
        // doesn't carry into the second.
        set.SetRecords({record}, XDrawData::kUnadjusted, exRights);
        std::vector<XDrawRecord> shown{none};
        set.GetRecords(shown, c.mode, exRights);
        ASSERT_EQ(shown.size(), 2u) << "appended";
        const XDrawRecord& adjusted = shown[1];
        EXPECT_EQ(adjusted.prices[0], c.adjust(record.anchors[0].get_date(), 20.0f, exRights));
        EXPECT_EQ(adjusted.prices[1], c.adjust(record.anchors[1].get_date(), 18.0f, exRights));
        EXPECT_EQ(adjusted.prices[2], 7.0f) << "a slot beyond the point count stays";
        // Compares two booleans: the prices may not both have moved, nor both have stayed. That
        // holds for either mode, whichever side of the date it adjusts.
        EXPECT_NE(adjusted.prices[0] == 20.0f, adjusted.prices[1] == 18.0f) << "one side of the ex date moves";

        // Stored back from the adjusted form: the prices as they were, within float rounding.
        set.SetRecords({adjusted}, c.mode, exRights);
        std::vector<XDrawRecord> stored;
        set.GetRecords(stored);
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_NEAR(stored[0].prices[0], 20.0f, 1e-4);
        EXPECT_NEAR(stored[0].prices[1], 18.0f, 1e-4);
        EXPECT_EQ(stored[0].prices[2], 7.0f);
    }
    std::vector<XDrawRecord> untouched{none};
    // GetRecords appends, so the one record already in the list must be all it holds. SetRecords
    // is then given two records, while the set still has the one from the last pass; a count of 2
    // or 0 would mean it was changed.
    set.GetRecords(untouched, 3, exRights);
    EXPECT_EQ(untouched.size(), 1u) << "other modes give nothing";
    set.SetRecords({none, none}, 3, exRights);
    EXPECT_EQ(set.Records().size(), 1u) << "and change nothing";
}

}  // namespace
