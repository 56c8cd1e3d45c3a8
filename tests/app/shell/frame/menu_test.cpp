/*
 * Checks how menus are built from data: the frame's bar from Mainmenu.xml, and a popup of block
 * entries from a loaded block file. The bar tests write the XML first and then open the main
 * frame, whose finished menu they read back through Win32 calls. The block test needs no frame: it
 * loads blocks, builds their command ids and appends them to a menu of its own.
 */
#include "app/shell/cmd_ids.h"
#include "app/shell/frame/main_menu.h"
#include "dmc/BlockApi.h"
#include "dmc/QuoApi.h"
#include "tests/app/shell/frame/frame_world.h"

using namespace frame_test;

namespace {

class Menu : public frame_world {
protected:
    static std::wstring text(HMENU menu, int position)
    {
        // Zero-filled, so a position without an entry reads as an empty string; captions over the
        // limit come back cut.
        wchar_t buf[64] = {};
        ::GetMenuString(menu, static_cast<UINT>(position), buf, 63, MF_BYPOSITION);
        return buf;
    }
};

TEST_F(Menu, TheFirstAttributeThatAppliesDecidesAndUnknownTypesAddNothing)
{
    write_sys("Mainmenu.xml", R"(<?xml version="1.0" encoding="utf-8"?>
<MainMenu_v1>
  <MenuItem Caption="甲" Popup="1" CmdId="1001">
    <MenuItem Caption="乙" CmdId="1002" Seperator="1"/>
    <MenuItem CmdId="0" Seperator="1"/>
    <MenuItem Caption="未知" Type="Nothing"/>
    <MenuItem Caption="丙" CmdId="1008"/>
  </MenuItem>
  <Other Caption="忽略"/>
  <MenuItem Caption="市场" Type="ClassifySHSZ"/>
</MainMenu_v1>)");
    CMainFrame* frame = open_main_frame();
    ASSERT_NE(frame, nullptr);
    const HMENU bar = frame->GetFrameMenu();
    ASSERT_EQ(::GetMenuItemCount(bar), 2);
    EXPECT_EQ(text(bar, 0), L"甲");
    const HMENU popup = ::GetSubMenu(bar, 0);
    ASSERT_NE(popup, nullptr) << "Popup wins over CmdId";
    // Four children give three entries: CmdId 1002, a separator, then 1008. A CmdId of 0 counts as
    // none, which lets Seperator decide for the second child.
    ASSERT_EQ(::GetMenuItemCount(popup), 3);
    EXPECT_EQ(::GetMenuItemID(popup, 0), 1002u) << "CmdId wins over Seperator";
    EXPECT_TRUE(::GetMenuState(popup, 1, MF_BYPOSITION) & MF_SEPARATOR);
    EXPECT_EQ(::GetMenuItemID(popup, 2), 1008u) << "the unknown type added nothing";
    const HMENU classes = ::GetSubMenu(bar, 1);
    ASSERT_EQ(::GetMenuItemCount(classes), 8);
    EXPECT_EQ(::GetMenuItemID(classes, 0), 1204u);
    // The Shenzhen list is of market 1 (1216), the Shanghai one of market 2 (1215).
    EXPECT_EQ(text(classes, 4), L"深证A股");
    EXPECT_EQ(::GetMenuItemID(classes, 4), 1216u);
    EXPECT_EQ(text(classes, 5), L"上证A股");
    EXPECT_EQ(::GetMenuItemID(classes, 5), 1215u);
    EXPECT_EQ(text(classes, 7), L"公募REITs");
}

TEST_F(Menu, AMalformedMenuFileGivesAnEmptyBar)
{
    write_sys("Mainmenu.xml", "<MainMenu_v1><MenuItem Caption=\"x\"");
    CMainFrame* frame = open_main_frame();
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->GetFrameMenu(), nullptr);
    EXPECT_EQ(::GetMenuItemCount(frame->GetFrameMenu()), 0);
}

TEST_F(Menu, LongBlockListsAreCutIntoColumns)
{
    ASSERT_TRUE(QuoApi::Initialize(tree.path()));
    for (const int count : {250, 30}) {
        SCOPED_TRACE(count);
        std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Config_V1><CATEGORY N=\"K\">";
        for (int i = 0; i < count; ++i) xml += "<BLK N=\"b" + std::to_string(i) + "\"><M S=\"1\" C=\"000001\"/></BLK>";
        xml += "</CATEGORY></Config_V1>";
        write_file(tree / "blocks.xml", xml);
        ASSERT_TRUE(BlockApi::Load(tree / "blocks.xml"));
        BuildBlockCmdIds();
        CMenu menu;
        menu.CreatePopupMenu();
        ASSERT_TRUE(AppendCategoryBlockMenu("K", &menu));
        // Column breaks are flags on the entries, not entries of their own. In the second pass, 30
        // also shows that the new file replaced the 250 blocks loaded before.
        ASSERT_EQ(static_cast<int>(menu.GetMenuItemCount()), count);
        const int n = count == 250 ? 25 : 20;
        for (int i = 0; i < count; ++i) {
            const bool breaks = (::GetMenuState(menu.GetSafeHmenu(), static_cast<UINT>(i), MF_BYPOSITION) &
                                 (MF_MENUBARBREAK | MF_MENUBREAK)) != 0;
            // A flagged entry starts the new column. With 250 blocks, entries 25, 50 and so on to
            // 250 are flagged, so the first column holds 24; with 30, only entry 20 is.
            EXPECT_EQ(breaks, (i + 1) % n == 0) << "entry " << i + 1;
        }
    }
    EXPECT_FALSE(AppendCategoryBlockMenu("K", nullptr));
    QuoApi::Uninitialize();
}

}  // namespace
