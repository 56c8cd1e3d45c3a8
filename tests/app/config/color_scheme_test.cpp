/*
 * Checks how ColorScheme fills its colour slots and image names from system and user files, and
 * how it writes them back. Tests build documents with scheme(), or take the fixture's full tree,
 * and look slots up by name through slot_of(). LoadFile reads one file, from the user folder when
 * its second argument is true, while SetScheme puts the user's file over the system's. Values pile
 * up in one object, so tests that check a saved file read it with a new ColorScheme.
 */
#include "app/config/color_scheme.h"

#include "base/common/xstr.h"
#include "tests/app/config/config_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// An unknown name fails the test but still returns slot 0, so the caller runs on with a valid
// index and the failure message shows the name.
unsigned slot_of(const char* name) {
    for (unsigned s = 0; s < kColorSlotCount; ++s)
        if (std::string(kColorSlots[s].name) == name) return s;
    ADD_FAILURE() << name;
    return 0;
}

// The empty IMAGES element is there by default because LoadFile returns false for a document
// without one, even when its colours were read.
std::string scheme(const std::string& colors, const std::string& images = "<IMAGES/>") {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<CONFIG><COLORS>" + colors + "</COLORS>" + images + "</CONFIG>\n";
}

}  // namespace

TEST(ColorSchemeTest, WithoutFilesEverySlotKeepsItsBuiltInColour) {
    config_fixture tree;
    ColorScheme cs;
    EXPECT_TRUE(cs.SetScheme("Black"));
    EXPECT_EQ(cs.GetName(), "Black");
    for (unsigned s = 0; s < kColorSlotCount; ++s) EXPECT_EQ(cs.GetColor(s), kColorSlots[s].color) << s;
    EXPECT_EQ(cs.GetColor(slot_of("ValueUp")), RGB(0xFF, 0x2D, 0x1C));
    // Slot 126 is the "no colour" value with all 32 bits set. 127 is no slot: its colour reads as
    // 0 and it has no name.
    EXPECT_EQ(cs.GetColor(126), 0xFFFFFFFFu);
    EXPECT_EQ(cs.GetColor(127), 0u);
    std::string file = "unchanged";
    EXPECT_FALSE(cs.GetImage("logo", file));
    // A failed lookup must leave the caller's string as it was.
    EXPECT_EQ(file, "unchanged");
    std::string name;
    EXPECT_TRUE(cs.GetSlotName(65, name));
    EXPECT_EQ(name, "CrossValueBackgroud");
    EXPECT_FALSE(cs.GetSlotName(127, name));
}

TEST(ColorSchemeTest, ColourTextsAndComponents) {
    struct Case {
        const char* attributes;
        COLORREF expected;
    };
    // A COLOR text that is not empty wins over R, G and B, even when part of it is bad: "#1234ZZ"
    // with R="9" gives 0x12, 0x34, 0. Missing or unreadable parts are 0. Components keep their low
    // byte, so 300 becomes 300 - 256 = 44 and -1 becomes 255.
    const Case cases[] = {
        {R"(COLOR="#FF2D1C")", RGB(0xFF, 0x2D, 0x1C)},
        {R"(COLOR="#ff2d1c")", RGB(0xFF, 0x2D, 0x1C)},
        {R"(R="255" G="45" B="28")", RGB(0xFF, 0x2D, 0x1C)},
        {R"(COLOR="" R="300")", RGB(44, 0, 0)},
        {R"(R="-1" G="x")", RGB(255, 0, 0)},
        {R"(COLOR="#12")", RGB(0x12, 0, 0)},
        {R"(COLOR="#1234ZZ" R="9")", RGB(0x12, 0x34, 0)},
        {R"(COLOR="red")", 0},
        {"", 0},
    };
    config_fixture tree;
    std::string colors;
    // Case i goes into the slot named Line(i + 1). The check below adds i to the slot of Line1, so
    // these slots must stay consecutive in the table.
    for (size_t i = 0; i < std::size(cases); ++i) colors += "<Line" + std::to_string(i + 1) + " " + cases[i].attributes + "/>";
    tree.write_sys("ColorScheme.Cases.xml", scheme(colors));
    ColorScheme cs;
    ASSERT_TRUE(cs.LoadFile("Cases", false));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cs.GetColor(slot_of("Line1") + static_cast<unsigned>(i)), cases[i].expected) << cases[i].attributes;
}

TEST(ColorSchemeTest, UserFileChangesOnlyEditableSlots) {
    config_fixture tree;
    // One editable slot, two fixed ones, the "no colour" slot and a name without a slot, which
    // must not make the load fail.
    const std::string colors = R"(<ViewBackground COLOR="#101010"/><Default COLOR="#202020"/><NONE COLOR="#303030"/>)"
                               R"(<NoSuchSlot COLOR="#404040"/><MainMenuText COLOR="#505050"/>)";
    tree.write_sys("ColorScheme.S.xml", scheme(colors));
    tree.write_user("ColorScheme.S.xml", scheme(colors));
    struct Case {
        bool from_user;
        COLORREF background, def, main_menu;
    };
    // Both folders hold the same document, so the folder alone makes the difference: from the
    // user's, Default and MainMenuText keep their built-in colours.
    for (const Case c : {Case{true, RGB(0x10, 0x10, 0x10), RGB(0xFF, 0xFF, 0xFF), RGB(0x80, 0x80, 0x80)},
                         Case{false, RGB(0x10, 0x10, 0x10), RGB(0x20, 0x20, 0x20), RGB(0x50, 0x50, 0x50)}}) {
        SCOPED_TRACE(c.from_user);
        ColorScheme cs;
        ASSERT_TRUE(cs.LoadFile("S", c.from_user));
        EXPECT_EQ(cs.GetColor(slot_of("ViewBackground")), c.background);
        EXPECT_EQ(cs.GetColor(slot_of("Default")), c.def);
        EXPECT_EQ(cs.GetColor(slot_of("MainMenuText")), c.main_menu);
        // "No colour" keeps all its bits, whichever file names it.
        EXPECT_EQ(cs.GetColor(126), 0xFFFFFFFFu);
    }
}

TEST(ColorSchemeTest, SwitchingSchemesKeepsWhatTheNewFilesLeaveUnnamed) {
    config_fixture tree;
    tree.write_all();
    ColorScheme cs;
    cs.SetScheme("Black");
    EXPECT_EQ(cs.GetColor(slot_of("ViewBackground")), RGB(1, 2, 3));
    cs.SetScheme("White");
    EXPECT_EQ(cs.GetName(), "White");
    EXPECT_EQ(cs.GetColor(slot_of("ViewBackground")), RGB(0xF0, 0xF0, 0xF0));  // the user file over the system's
    EXPECT_EQ(cs.GetColor(slot_of("Text")), RGB(0, 0, 0));
    // White's files do not name ValueUp, so the colour read from Black stays.
    EXPECT_EQ(cs.GetColor(slot_of("ValueUp")), RGB(255, 45, 28));  // from Black
    // The user file does name Default, as #123456, but that slot is not editable and keeps its
    // built-in white.
    EXPECT_EQ(cs.GetColor(slot_of("Default")), RGB(0xFF, 0xFF, 0xFF));
    std::string file;
    ASSERT_TRUE(cs.GetImage("logo", file));
    EXPECT_EQ(file, XStr::UTF82GBK("white/标志.png"));
    ASSERT_TRUE(cs.GetImage("ToolBarBk", file));
    EXPECT_EQ(file, "black/toolbar.png");
}

TEST(ColorSchemeTest, ResetToSystemSavesTheSystemColoursOverTheCurrentOnes) {
    config_fixture tree;
    tree.write_all();
    ColorScheme cs;
    cs.SetScheme("White");
    // The system file of White does not name Line1, so this colour has to outlive the reset and
    // reach the saved user file.
    cs.SetColor(slot_of("Line1"), RGB(9, 9, 9));
    EXPECT_TRUE(cs.ResetToSystem("White"));
    EXPECT_EQ(cs.GetColor(slot_of("ViewBackground")), RGB(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(cs.GetColor(slot_of("Line1")), RGB(9, 9, 9));
    // A new object loaded from the user file alone shows what was written, without the system file
    // or earlier values behind it.
    ColorScheme reread;
    ASSERT_TRUE(reread.LoadFile("White", true));
    EXPECT_EQ(reread.GetColor(slot_of("ViewBackground")), RGB(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(reread.GetColor(slot_of("Text")), RGB(0, 0, 0));
    EXPECT_EQ(reread.GetColor(slot_of("Line1")), RGB(9, 9, 9));
}

TEST(ColorSchemeTest, SavedSchemeReadsBackItsEditableColoursAndImages) {
    config_fixture tree;
    ColorScheme cs;
    // The colour is computed from the slot number, so a swap of slots or of components shows up:
    // slot 65 gets (65, 190, 130).
    for (const EditableColorSlot& row : kEditableColorSlots) cs.SetColor(row.slot, RGB(row.slot, 255 - row.slot, row.slot * 2));
    // Default is written to the file but not taken back from a user file, so it reads as white
    // below.
    cs.SetColor(slot_of("Default"), RGB(1, 1, 1));
    tree.write_sys("ColorScheme.Mine.xml", scheme("", R"(<IMAGES><logo IMAGE="图/logo.png"/><VScroll IMAGE="v.png"/></IMAGES>)"));
    ASSERT_TRUE(cs.LoadFile("Mine", false));
    ASSERT_TRUE(cs.Save("Mine"));

    ColorScheme back;
    ASSERT_TRUE(back.LoadFile("Mine", true));
    for (const EditableColorSlot& row : kEditableColorSlots) EXPECT_EQ(back.GetColor(row.slot), cs.GetColor(row.slot)) << row.slot;
    EXPECT_EQ(back.GetColor(slot_of("Default")), RGB(0xFF, 0xFF, 0xFF));
    for (const char* image : {"logo", "VScroll"}) {
        std::string a, b;
        EXPECT_TRUE(cs.GetImage(image, a));
        EXPECT_TRUE(back.GetImage(image, b));
        EXPECT_EQ(a, b);
    }
    const std::string saved = read_file(tree.user_path("ColorScheme.Mine.xml"));
    EXPECT_NE(saved.find("\t\t<Default COLOR=\"#010101\"/>\n\t\t<ViewBackground"), std::string::npos);
    // The file has room for 24 bits, so 0xFFFFFFFF is written as #FFFFFF; reading must not put
    // that in its place.
    EXPECT_NE(saved.find("<NONE COLOR=\"#FFFFFF\"/>"), std::string::npos);
    EXPECT_NE(saved.find("<logo IMAGE=\"图/logo.png\"/>"), std::string::npos);
}

TEST(ColorSchemeTest, BrokenFilesChangeWhatWasReadBeforeTheFault) {
    struct Case {
        const char* what;
        std::string doc;
        bool result;
        COLORREF background;
    };
    const std::string good = scheme(R"(<ViewBackground COLOR="#101010"/>)", R"(<IMAGES><logo IMAGE="l.png"/></IMAGES>)");
    // Colours are read before images: without IMAGES the background is already set when the load
    // fails, while without COLORS the load ends before the images. A wrong root or malformed XML
    // changes nothing.
    const Case cases[] = {
        {"no IMAGES", "<CONFIG><COLORS><ViewBackground COLOR=\"#101010\"/></COLORS></CONFIG>", false, RGB(0x10, 0x10, 0x10)},
        {"no COLORS", "<CONFIG><IMAGES><logo IMAGE=\"l.png\"/></IMAGES></CONFIG>", false, RGB(0, 0, 0)},
        {"wrong root", fixture_docs::with_root(good, "CONFIG_V2"), false, RGB(0, 0, 0)},
        {"truncated", fixture_docs::truncated(good), false, RGB(0, 0, 0)},
        {"empty", "", false, RGB(0, 0, 0)},
        {"good", good, true, RGB(0x10, 0x10, 0x10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        config_fixture tree;
        tree.write_sys("ColorScheme.B.xml", c.doc);
        ColorScheme cs;
        EXPECT_EQ(cs.LoadFile("B", false), c.result);
        EXPECT_EQ(cs.GetColor(slot_of("ViewBackground")), c.background);
        std::string file;
        EXPECT_EQ(cs.GetImage("logo", file), c.result);
    }
}

TEST(ColorSchemeTest, NamesThatLeaveTheFolderNameNoFile) {
    config_fixture tree;
    // Files that each name would reach if it were taken as it stands.
    std::filesystem::create_directories(tree.sys_path("ColorScheme.x"));
    std::filesystem::create_directories(tree.user_path("ColorScheme.x"));
    const std::string evil = scheme(R"(<ViewBackground COLOR="#666666"/>)");
    write_file(tree.root() + "/Evil.xml", evil);
    write_file(tree.sys_path("ColorScheme.x/y.xml"), evil);
    // On Windows this is the same file as the one above; where a backslash is an ordinary
    // character it is a file of its own in the system folder.
    write_file(tree.sys_path("ColorScheme.x\\y.xml"), evil);
    for (const std::string name : {"x/../../Evil", "x/y", "x\\y", "..", ""}) {
        SCOPED_TRACE(name);
        ColorScheme cs;
        EXPECT_FALSE(cs.LoadFile(name, false));
        // SetScheme succeeds as it does when no file exists, so the built-in background is what
        // shows that nothing was read.
        EXPECT_TRUE(cs.SetScheme(name));
        EXPECT_EQ(cs.GetColor(slot_of("ViewBackground")), RGB(0, 0, 0));
        EXPECT_FALSE(cs.Save(name));
    }
    EXPECT_FALSE(std::filesystem::exists(tree.user_path("ColorScheme.x/../../Evil.xml.tmp")));
    EXPECT_EQ(read_file(tree.root() + "/Evil.xml"), evil);
    EXPECT_FALSE(std::filesystem::exists(tree.user_path("ColorScheme.x/y.xml")));
}
