/*
 * Checks what three XML records keep of their files and how CXVariant copies what it holds. A
 * record test writes a document into the system folder of a fresh config_fixture, loads the record
 * and compares what it gives back. The documents are UTF-8 while the records hand out code page
 * 936 text, so expected Chinese texts are spelled as bytes. The variant tests use no files.
 */
#include "app/config/version_config.h"
#include "app/config/xvariant.h"

#include "tests/app/config/config_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(VersionConfigTest, TheLastVersionElementWinsAndABadFileChangesNothing) {
    config_fixture tree;
    CVersionConfig version;
    version.Load();
    EXPECT_EQ(version.GetLocalVer(), "");
    tree.write_sys("Version.xml", "<Version LastVer=\"1.0\" LocalVer=\"0.9\"/><Other/><Version LastVer=\"2.0\" LocalVer=\"版本1\"/>");
    version.Load();
    EXPECT_EQ(version.LastVer, "2.0");
    // The literal is in two parts because a hex escape takes in each hex digit that follows:
    // "\xbe1" would be one escape instead of a byte and the digit 1.
    EXPECT_EQ(version.GetLocalVer(), "\xb0\xe6\xb1\xbe" "1");
    // The tag is left open, so parsing fails and the same object must still hold 2.0 from the load
    // before.
    tree.write_sys("Version.xml", "<Version LastVer=\"3.0\"");
    version.Load();
    EXPECT_EQ(version.LastVer, "2.0");
}

TEST(ViewListConfigTest, EntriesInFileOrder) {
    struct Case {
        const char* what;
        const char* file;
        bool loaded;
        size_t count;
    };
    const Case cases[] = {
        {"no file", nullptr, false, 0},
        {"wrong root", "<Views><Item Name=\"a\"/></Views>", false, 0},
        {"entries", "<ViewList><Item Name=\"分时图\" ViewType=\"7\"/><X/><Item/></ViewList>", true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        config_fixture tree;
        if (c.file) tree.write_sys("ViewList.xml", c.file);
        CViewListConfig views;
        EXPECT_EQ(views.Load(), c.loaded);
        std::vector<ViewListItem> list;
        views.GetList(list);
        ASSERT_EQ(list.size(), c.count);
        // The checks below index two entries: the unknown X is passed over, while an Item without
        // attributes still counts, with type 0 and an empty name.
        if (c.count == 0) continue;
        EXPECT_EQ(list[0].ViewType, 7);
        EXPECT_EQ(list[0].Name, "\xb7\xd6\xca\xb1\xcd\xbc");
        EXPECT_EQ(list[1].ViewType, 0);  // command 3801
        EXPECT_EQ(list[1].Name, "");
    }
}

TEST(YunItemValConfigTest, NamesByItemAndValue) {
    config_fixture tree;
    // A Val without V is filed under 0. Both Items have ID 7 and are merged: -1 and 0 stay from
    // the first, and 1 is replaced by the second.
    tree.write_sys("YunItemVal.xml", "<CONFIG><Item ID=\"7\"><Val N=\"空头\" V=\"-1\"/><Val N=\"无\"/><Val N=\"多\" V=\"1\"/></Item>"
                                     "<Item ID=\"7\"><Val N=\"多头\" V=\"1\"/></Item></CONFIG>");
    CYunItemValConfig values;
    values.Load();
    EXPECT_EQ(CYunItemValConfig::MakeKey("7", -1), "7.-1");
    EXPECT_EQ(values.GetName("7", -1), "\xbf\xd5\xcd\xb7");
    EXPECT_EQ(values.GetName("7", 0), "\xce\xde");
    EXPECT_EQ(values.GetName("7", 1), "\xb6\xe0\xcd\xb7");  // the later item wins
    EXPECT_EQ(values.GetName("8", 1), "");
    tree.write_sys("YunItemVal.xml", "<Other/>");
    EXPECT_FALSE(values.ReadFile(tree.sys_path("YunItemVal.xml")));
}

namespace {

CXVariant text_variant(const char* text) {
    CXVariant v;
    v.type = CXVariant::Text;
    v.CopyString(text);
    return v;
}

}  // namespace

TEST(XVariantTest, TextsAreOwnedAndCopiedDeep) {
    CXVariant a = text_variant("\xd6\xd0\xce\xc4");  // "中文"
    const char* own = a.value.text;
    // Source and target share one buffer here, so an assignment that released its text first would
    // copy from freed memory.
    CXVariant& same = a;
    a = same;  // self-assignment keeps the text
    EXPECT_EQ(a.type, CXVariant::Text);
    EXPECT_EQ(a.value.text, own);
    EXPECT_STREQ(a.value.text, "\xd6\xd0\xce\xc4");

    CXVariant b = text_variant("old");
    {
        CXVariant source = text_variant("new");
        b = source;
        EXPECT_NE(b.value.text, source.value.text);
        source.value.text[0] = 'X';
    }
    EXPECT_STREQ(b.value.text, "new");

    CXVariant copy(b);
    EXPECT_NE(copy.value.text, b.value.text);
    EXPECT_STREQ(copy.value.text, "new");

    b = CXVariant();  // the formatter's reset
    EXPECT_EQ(b.type, CXVariant::Empty);
    EXPECT_EQ(b.value.bits, 0u);

    CXVariant null_text = text_variant(nullptr);
    ASSERT_NE(null_text.value.text, nullptr);
    EXPECT_STREQ(null_text.value.text, "");
}

TEST(XVariantTest, ScalarsCopyAllEightBytes) {
    struct Case {
        uint8_t type;
        uint64_t bits;
    };
    // The Short has more bits set than a short holds: a copy by the type's width would keep 0x7788
    // and lose the upper six bytes.
    const Case cases[] = {{CXVariant::Double, 0x400921fb54442d18ull}, {CXVariant::Short, 0x1122334455667788ull}};
    for (const Case& c : cases) {
        CXVariant source;
        source.type = c.type;
        source.value.bits = c.bits;
        CXVariant target = text_variant("released");
        target = source;
        EXPECT_EQ(target.type, c.type);
        EXPECT_EQ(target.value.bits, c.bits);
    }
}
