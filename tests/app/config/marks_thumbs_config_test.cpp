/*
 * Checks how two user-editable XML settings are read, merged and written: pictures looked up by
 * study id, and text marks attached to symbols. A case builds a config_fixture, writes the files
 * it needs and only then calls Load, so the object under test meets a prepared tree. A symbol's
 * own mark is read back with FindMark and the recent marks with GetLastMarks; these are separate
 * lists, and SetMark with true feeds both. Saving is checked through the file text and through a
 * second object that loads it.
 */
#include "app/config/study_thumb_config.h"
#include "app/config/symbol_mark_config.h"

#include "tests/app/config/config_fixture.h"

#include <filesystem>

#include <gtest/gtest.h>


namespace {

// "龙头" and "关注" in code page 936.
const std::string kLeader = "\xc1\xfa\xcd\xb7";
// The bytes are written as escapes so that the expected values do not depend on the encoding of
// this source. The documents below hold the same words in UTF-8, so a match also proves the
// conversion on loading.
const std::string kWatch = "\xb9\xd8\xd7\xa2";

std::string marks_doc(const std::string& body) { return "<?xml version=\"1.0\" encoding=\"utf-8\"?><CONFIG>" + body + "</CONFIG>"; }

// The note follows from the text: mark("m") carries the note "note m". The default colour -1 is
// also the one the built-in marks have.
SymbolMarkItem mark(const std::string& text, uint8_t market = 1, const std::string& code = "600000", int32_t color = -1) {
    return SymbolMarkItem{text, "note " + text, market, code, color};
}

// Keeps the order GetLastMarks delivers, which the tests below expect to be newest first.
std::vector<std::string> last_texts(const CSymbolMarkConfig& config) {
    std::vector<SymbolMarkItem> marks;
    config.GetLastMarks(marks);
    std::vector<std::string> out;
    for (const auto& m : marks) out.push_back(m.Mark);
    return out;
}

}  // namespace

TEST(StudyThumbConfigTest, UserPicturesOverSystemPicturesAndTheDefault) {
    struct Case {
        const char* what;
        std::string sys, user;
        std::vector<std::pair<std::string, std::string>> images;
    };
    // KDJ has an entry with an empty picture and RSI stands under Other instead of Item, so both
    // end at the #DEFAULT# picture, just like an id that is not listed.
    const std::string sys = marks_doc("<Item id=\"MACD\" img=\"macd.png\"/><Item id=\"KDJ\" img=\"\"/><Item id=\"#DEFAULT#\" img=\"default.png\"/>"
                                      "<Item id=\"均线\" img=\"均线.png\"/><Other id=\"RSI\" img=\"rsi.png\"/>");
    // User entries are laid over system entries one by one: MACD turns into mine.png while RSI
    // still gets the system default. A truncated user file changes nothing: in the third case it
    // is a cut copy of the document with default.png, yet RSI stays empty.
    const Case cases[] = {
        {"system file alone", sys, "",
         {{"MACD", "macd.png"}, {"KDJ", "default.png"}, {"RSI", "default.png"}, {"\xbe\xf9\xcf\xdf", "\xbe\xf9\xcf\xdf.png"}}},
        {"user file replaces and adds", sys, marks_doc("<Item id=\"MACD\" img=\"mine.png\"/><Item id=\"KDJ\" img=\"kdj.png\"/>"),
         {{"MACD", "mine.png"}, {"KDJ", "kdj.png"}, {"RSI", "default.png"}}},
        {"no default picture", marks_doc("<Item id=\"MACD\" img=\"macd.png\"/>"), fixture_docs::truncated(sys), {{"MACD", "macd.png"}, {"RSI", ""}}},
        {"wrong root", fixture_docs::with_root(sys, "OTHER"), "", {{"MACD", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        config_fixture tree;
        tree.write_sys("StudyThumb.xml", c.sys);
        // An empty string means that no user file is written, which is a different situation from
        // a user file without content.
        if (!c.user.empty()) tree.write_user("StudyThumb.xml", c.user);
        CStudyThumbConfig thumbs;
        thumbs.Load();
        for (const auto& [id, image] : c.images) EXPECT_EQ(thumbs.GetImage(id), image) << id;
    }
}

TEST(SymbolMarkConfigTest, TheMarkSymbolsAreAlwaysThere) {
    config_fixture tree;
    CSymbolMarkConfig config;
    // Load reports false for a missing file but fills the built-in marks all the same, so a caller
    // must not take false for an empty object.
    EXPECT_FALSE(config.Load());
    std::vector<SymbolMarkItem> items;
    config.GetMarkItems(items);
    // ASSERT, because the elements up to index 14 are read below and a shorter list would be read
    // past its end.
    ASSERT_EQ(items.size(), 15u);
    EXPECT_EQ(items[0].Mark, "\xa2\xd9");   // ①
    EXPECT_EQ(items[9].Mark, "\xa3\xc1");   // Ａ
    EXPECT_EQ(items[14].Mark, "\xa3\xda");  // Ｚ
    EXPECT_EQ(items[0].Color, -1);
    EXPECT_TRUE(last_texts(config).empty());
    SymbolMarkItem found;
    EXPECT_FALSE(config.FindMark(symbol_info{1, "600000"}, found));

    config.Load();  // rebuilt, not appended
    // The vector still holds the fifteen items of the first call, so a count of 15 also shows that
    // GetMarkItems replaces its content.
    config.GetMarkItems(items);
    EXPECT_EQ(items.size(), 15u);
}

TEST(SymbolMarkConfigTest, FilesAndTheirDefects) {
    struct Case {
        const char* what;
        std::string doc;
        bool result;
        bool has_mark;
        size_t last;
    };
    // Twelve entries are two more than the ten that SetMark keeps, which makes it visible where
    // the limit is applied.
    std::string twelve;
    for (int i = 0; i < 12; ++i) twelve += "<Item Mark=\"m" + std::to_string(i) + "\" Color=\"5\"/>";
    // The second item has a symbol but an empty Mark. It is dropped on loading, so the lookup of
    // 000001 in market 2 must fail in every case.
    const std::string marks = "<SymbolMark><Item Mark=\"龙头\" Note=\"看好\" SvcId=\"1\" SymbolId=\"600000\" Color=\"255\"/>"
                              "<Item Mark=\"\" SvcId=\"2\" SymbolId=\"000001\"/></SymbolMark>";
    // The SymbolMark section decides the result. Without it Load returns false and even the twelve
    // recent marks beside it are not kept, while a missing LastMark merely leaves the recent list
    // empty.
    const Case cases[] = {
        {"marks and twelve recent marks read whole", marks_doc(marks + "<LastMark>" + twelve + "<Item Mark=\"\"/></LastMark>"), true, true, 12},
        {"no LastMark keeps the marks", marks_doc(marks), false, true, 0},
        {"empty CONFIG", marks_doc(""), false, false, 0},
        {"no SymbolMark", marks_doc("<LastMark>" + twelve + "</LastMark>"), false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        config_fixture tree;
        tree.write_user("SymbolMark.xml", c.doc);
        CSymbolMarkConfig config;
        EXPECT_EQ(config.Load(), c.result);
        SymbolMarkItem found;
        EXPECT_EQ(config.FindMark(symbol_info{1, "600000"}, found), c.has_mark);
        if (c.has_mark) EXPECT_EQ(found, (SymbolMarkItem{kLeader, "\xbf\xb4\xba\xc3", 1, "600000", 255}));
        EXPECT_FALSE(config.FindMark(symbol_info{2, "000001"}, found));
        EXPECT_EQ(last_texts(config).size(), c.last);
        // Load does not cut the list, SetMark does: twelve entries plus the new one make thirteen,
        // and the last three, m9 to m11, go at once.
        if (c.last == 12) {
            config.SetMark(mark("new"), true);
            EXPECT_EQ(last_texts(config), (std::vector<std::string>{"new", "m0", "m1", "m2", "m3", "m4", "m5", "m6", "m7", "m8"}));
        }
    }
}

TEST(SymbolMarkConfigTest, AFileThatDidNotLoadIsNeverWrittenOver) {
    // Not XML: moved aside, then written afresh. Unreadable (a folder here): kept, never written.
    const std::string broken = fixture_docs::truncated(marks_doc("<SymbolMark/><LastMark/>"));
    {
        config_fixture tree;
        tree.write_user("SymbolMark.xml", broken);
        CSymbolMarkConfig config;
        EXPECT_FALSE(config.Load());
        EXPECT_NE(config.TakeLoadProblem(), "");
        // The message is handed out once; the second call finds it already taken.
        EXPECT_EQ(config.TakeLoadProblem(), "");
        EXPECT_EQ(read_text(tree.user_path("SymbolMark.xml.bad")), broken);
        config.SetMark(mark("m"), true);
        EXPECT_TRUE(config.Save());
    }
    {
        config_fixture tree;
        // A folder under the file's name exists but cannot be read as a file, which gives the
        // unreadable case without changing access rights.
        std::filesystem::create_directories(tree.user_path("SymbolMark.xml"));
        CSymbolMarkConfig config;
        EXPECT_FALSE(config.Load());
        EXPECT_NE(config.TakeLoadProblem(), "");
        config.SetMark(mark("m"), true);
        // The problem text was taken above and Save still refuses, so the refusal does not depend
        // on an unread message.
        EXPECT_FALSE(config.Save());
        EXPECT_TRUE(std::filesystem::is_directory(tree.user_path("SymbolMark.xml")));
    }
    {
        config_fixture tree;  // missing: no fault
        CSymbolMarkConfig config;
        EXPECT_FALSE(config.Load());
        EXPECT_EQ(config.TakeLoadProblem(), "");
        EXPECT_TRUE(config.Save());
    }
}

TEST(SymbolMarkConfigTest, RecentMarksAreCappedAndUpdatedInPlace) {
    config_fixture tree;
    CSymbolMarkConfig config;
    config.Load();
    for (int i = 0; i < 10; ++i) config.SetMark(mark("m" + std::to_string(i), 1, std::to_string(i)), true);
    config.SetMark(mark("m9", 2, "X"), false);  // not remembered: the list stays
    EXPECT_EQ(last_texts(config).front(), "m9");

    // The same text again: note and colour change, the place does not.
    SymbolMarkItem again = mark("m3", 1, "other", 77);
    again.Note = kWatch;
    config.SetMark(again, true);
    std::vector<SymbolMarkItem> last;
    config.GetLastMarks(last);
    ASSERT_EQ(last.size(), 10u);
    // After m0 to m9 the newest stands first, so m3 is at index 9 - 3 = 6. A recent mark drops the
    // market and code it was set with, hence 0 and an empty string.
    EXPECT_EQ(last[6], (SymbolMarkItem{"m3", kWatch, 0, "", 77}));

    // An eleventh text pushes the oldest out.
    config.SetMark(mark("m10", 1, "10"), true);
    EXPECT_EQ(last_texts(config), (std::vector<std::string>{"m10", "m9", "m8", "m7", "m6", "m5", "m4", "m3", "m2", "m1"}));

    // An empty text removes the symbol's mark and leaves the recent marks alone.
    SymbolMarkItem found;
    // The mark must exist first, otherwise the failed lookup after the removal would prove
    // nothing.
    ASSERT_TRUE(config.FindMark(symbol_info{1, "4"}, found));
    config.SetMark(SymbolMarkItem{"", "", 1, "4", -1}, true);
    EXPECT_FALSE(config.FindMark(symbol_info{1, "4"}, found));
    EXPECT_EQ(last_texts(config).size(), 10u);
    EXPECT_EQ(last_texts(config).front(), "m10");
}

TEST(SymbolMarkConfigTest, SavedMarksReadBack) {
    config_fixture tree;
    CSymbolMarkConfig config;
    config.Load();
    SymbolMarkItem leader = mark(kLeader, 2, "000001", 255);
    leader.Note = kWatch;
    config.SetMark(leader, true);
    config.SetMark(mark("A", 1, "600000"), true);
    ASSERT_TRUE(config.Save());
    const std::string text = read_text(tree.user_path("SymbolMark.xml"));
    // A recent mark has no symbol; a symbol's mark has one. Marks in key order.
    EXPECT_NE(text.find("<Item Mark=\"龙头\" Note=\"关注\" Color=\"255\"/>"), std::string::npos) << text;
    EXPECT_NE(text.find("<Item Mark=\"龙头\" Note=\"关注\" SvcId=\"2\" SymbolId=\"000001\" Color=\"255\"/>"), std::string::npos) << text;
    // 600000 was set last but is written first: the market is compared before the code, and 1
    // comes before 2.
    EXPECT_LT(text.find("SymbolId=\"600000\""), text.find("SymbolId=\"000001\""));
    EXPECT_LT(text.find("<SymbolMark>"), text.find("<LastMark>"));

    CSymbolMarkConfig reread;
    ASSERT_TRUE(reread.Load());
    SymbolMarkItem found;
    ASSERT_TRUE(reread.FindMark(symbol_info{2, "000001"}, found));
    EXPECT_EQ(found, leader);
    EXPECT_EQ(last_texts(reread), (std::vector<std::string>{"A", kLeader}));

    tree.block_user_write("SymbolMark.xml");
    reread.SetMark(mark("B"), true);
    EXPECT_FALSE(reread.Save());
    // A failed save must leave the earlier file as it was, byte for byte.
    EXPECT_EQ(read_text(tree.user_path("SymbolMark.xml")), text);
}
